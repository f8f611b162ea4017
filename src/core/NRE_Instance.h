#pragma once

#include <memory>

class NRE;
class NRE_ImplCommon;
class InreListener;

// The one platform instance of the process, shared by reference count: every user acquires it
// with NRE_Create and gives it back with NRE::System_Release; the last release shuts the window
// down, detaches the packs and destroys the instance. Neither the pointer nor the count is
// locked: acquire and release on one thread at a time.
NRE* NRE_Create();

// The instance without taking a reference; null when none exists.
NRE* NRE_GetInstance();
int NRE_GetReferenceCount();

// The listener of the instance (null without one); the window procedure reaches the
// application through it.
InreListener* NRE_GetListener();

// What NRE_Create builds when no instance exists. The Linux window module installs the factory
// of NRE_Impl; tests install one that builds an instance without a window. Returns the factory
// installed before. Without a factory NRE_Create logs an error and returns null.
using NRE_ImplFactory = std::unique_ptr<NRE_ImplCommon> (*)();
NRE_ImplFactory NRE_SetImplFactory(NRE_ImplFactory factory);
