/*
 * Forwards the drawing calls to the batch_ member and adds only two checks of its own. A null
 * triangle or quad draws nothing. Before each quad, the DebugQuadOutlines state is passed on, so
 * toggling it takes effect from the next quad drawn.
 */
#include "core/NRE_ImplCommon.h"

#include "core/nreQuad.h"

void NRE_ImplCommon::Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3,
                                           float y3, float x4, float y4, uint32_t color, int blend)
{
    batch_.RenderQuadOutline(x1, y1, x2, y2, x3, y3, x4, y4, color, blend);
}

void NRE_ImplCommon::Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color,
                                           int blend)
{
    batch_.RenderRectOutline(x1, y1, x2, y2, color, blend);
}

void NRE_ImplCommon::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color,
                                    int blend, float z)
{
    batch_.RenderLine(x1, y1, x2, y2, color, blend, z);
}

void NRE_ImplCommon::Gfx_RenderTriangle(const nreTriangle* triangle)
{
    if (triangle)
        batch_.RenderTriangle(*triangle);
}

void NRE_ImplCommon::Gfx_RenderQuad(const nreQuad* quad)
{
    if (!quad)
        return;
    // This is set per quad rather than when the state changes, so the batch always follows the
    // current DebugQuadOutlines value.
    batch_.SetRecordOutlines(debugQuadOutlines_);
    batch_.RenderQuad(*quad);
}

nreVertex* NRE_ImplCommon::Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim)
{
    return batch_.StartBatch(primType, tex, blend, maxPrim);
}

void NRE_ImplCommon::Gfx_FinishBatch(int primCount)
{
    batch_.FinishBatch(primCount);
}

int NRE_ImplCommon::Gfx_GetRenderedQuadCount()
{
    return batch_.RenderedQuadCount();
}
