#pragma once

#include "core/Linux/nreNullRenderer.h"

// What an instance draws with until a renderer is installed (NRE_Impl::InstallFactory or
// SetRenderer). A program that forgot to install one must not start as an invisible game that
// reports success: its Gfx_Init says so in the log and on standard error, and fails.
// Instances that mean to run without a device install nreNullRenderer explicitly.
class nreMissingRenderer : public nreNullRenderer {
public:
    bool Gfx_Init() override;
};
