/*
 * Fails Gfx_Init with one fixed message sent to both the log and standard error; every other call
 * does nothing, as in nreNullRenderer.
 */
#include "core/Linux/nreMissingRenderer.h"

#include "Helpers/Log.h"

#include <cstdio>

namespace {
constexpr const char* kNoRenderer =
    "Can't create the drawing device: no renderer was installed (NRE_Impl::InstallFactory)";
} // namespace

bool nreMissingRenderer::Gfx_Init()
{
    ZAV::CLog::GetInstance().Error(kNoRenderer);
    std::fprintf(stderr, "%s\n", kNoRenderer);
    return false;
}
