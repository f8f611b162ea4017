#pragma once

#include <memory>

class NRE;
class NRE_ImplCommon;
class InreListener;

// The one platform instance of the process, shared by reference count: every user acquires it
// with NRE_Create and gives it back with NRE::System_Release; the last release shuts the window
// down, detaches the packs and destroys the instance. Neither the pointer nor the count is
// locked: acquire and release on one thread at a time. No exit handler ever touches the
// instance: the program ends it explicitly (NRE_EndInstance).
NRE* NRE_Create();

// The instance without taking a reference; null when none exists.
NRE* NRE_GetInstance();
int NRE_GetReferenceCount();

// The listener of the instance (null without one); the window procedure reaches the
// application through it.
InreListener* NRE_GetListener();

// The program's end of the platform, after everything it owns is gone: references still held
// then belong to objects that were never destroyed (a picture a script kept and never deleted).
// They are named in the log (one warning with their count) and the instance ends without them,
// now, while the log and the settings file it writes to exist: window, device and packs go, the
// renderer with them. The holders keep what is left, an instance without window, device or
// packs that draws nothing; it is never freed, and their releases only count down. A later
// NRE_Create builds a fresh instance. Returns the number of references that were still held.
int NRE_EndInstance();

// What NRE_Create builds when no instance exists. The Linux window module installs the factory
// of NRE_Impl; tests install one that builds an instance without a window. Returns the factory
// installed before. Without a factory NRE_Create logs an error and returns null.
using NRE_ImplFactory = std::unique_ptr<NRE_ImplCommon> (*)();
NRE_ImplFactory NRE_SetImplFactory(NRE_ImplFactory factory);
