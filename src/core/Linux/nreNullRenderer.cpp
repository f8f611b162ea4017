/*
 * The null renderer calls with out-parameters, which leave a defined zero in them and return no
 * memory.
 */
#include "core/Linux/nreNullRenderer.h"

#include "core/nreMath.h"

nreVertex* nreNullRenderer::Gfx_StartBatch(int, nreTexture, int, int* maxPrim)
{
    // A null maxPrim is allowed and simply skipped.
    if (maxPrim != nullptr)
        *maxPrim = 0;
    return nullptr;
}

nreRect nreNullRenderer::Gfx_GetViewportRect()
{
    return nreRect();
}

uint32_t* nreNullRenderer::Texture_Lock(nreTexture, bool, int, int, int, int, int* pitch)
{
    if (pitch != nullptr)
        *pitch = 0;
    return nullptr;
}
