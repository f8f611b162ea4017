/*
 * Collects primitives in one fixed vertex array and hands each run to the device in a single draw.
 * Each render call checks whether the new primitive joins the current run (same type, texture,
 * blend and shader, with room left); if not, it flushes the run first, then changes blend, shader
 * and texture in that order before reserving slots. StartBatch and FinishBatch hand callers the
 * array for a run they fill themselves. Begin opens the scene and Flush(true) closes it; while
 * closed, every render call is dropped.
 */
#include "core/nreBatch.h"

#include <algorithm>
#include <cstring>

namespace {

// The top byte of a packed vertex colour, tested by IsVisible.
constexpr uint32_t AlphaMask = 0xFF000000u;

} // namespace

bool nreBatch::IsKnownType(int primType)
{
    // Reserve and CapacityOf use the type value as the vertex count of one primitive, so an
    // unknown value would give a wrong stride or a zero division.
    return primType == NRE_PRIM_LINES || primType == NRE_PRIM_TRIANGLES || primType == NRE_PRIM_QUADS;
}

nreBatch::nreBatch()
{
    // Reserved up front so recording outlines during a scene does not reallocate until
    // OutlineReserve entries.
    outlines_.reserve(OutlineReserve);
}

void nreBatch::ResetStatistics()
{
    renderedQuads_ = 0;
    outlines_.clear();
}

void nreBatch::Begin()
{
    // open_ is only set while a device exists; the render paths rely on this when they call
    // device_ unchecked.
    if (!device_)
        return;
    count_ = 0;
    open_ = true;
}

void nreBatch::Reset()
{
    // Only the tracked state changes: the device is not told, and open_, the shader and the
    // statistics stay.
    count_ = 0;
    type_ = NRE_PRIM_QUADS;
    blend_ = NRE_BLEND_DEFAULT;
    texture_ = nullptr;
}

bool nreBatch::IsVisible(const nreQuad& quad)
{
    const nreVertex* v = quad.v;
    // The OR is zero in the mask only if every vertex has that byte zero; four colours of
    // 0x00FFFFFF make the quad transparent.
    const bool transparent = ((v[0].col | v[1].col | v[2].col | v[3].col) & AlphaMask) == 0;
    const bool flatX = v[0].x == v[1].x && v[0].x == v[2].x && v[0].x == v[3].x;
    const bool flatY = v[0].y == v[1].y && v[0].y == v[2].y && v[0].y == v[3].y;
    // All four x equal, or all four y equal, means the quad has no area. Skipped quads are neither
    // counted nor outlined.
    return !transparent && !flatX && !flatY;
}

bool nreBatch::Joins(int type, nreTexture tex, int blend) const
{
    // The count test keeps room for one more primitive, so a full run is flushed. The shader is
    // not compared here; callers compare it.
    return type_ == type && count_ < CapacityOf(type) && texture_ == tex && blend_ == blend;
}

// Flush, blend, (the caller's shader,) texture: the order the device state changes in.
void nreBatch::Switch(int type, int blend)
{
    // The pending run is drawn with the old state before anything changes; otherwise the new blend
    // would apply to primitives already batched.
    Flush(false);
    type_ = type;
    if (blend_ != blend)
        SetBlendMode(blend);
}

nreVertex* nreBatch::Reserve(int vertexCount)
{
    // count_ counts primitives, so the third quad (count_ 2) starts at two quads' worth of
    // vertices. There is no bounds check here: Joins or a flush has just guaranteed room.
    nreVertex* at = vertices_.data() + static_cast<size_t>(count_) * vertexCount;
    ++count_;
    return at;
}

void nreBatch::RenderQuad(const nreQuad& quad)
{
    // Invisible quads are dropped before any state change, so they never split a run.
    if (!open_ || !IsVisible(quad))
        return;
    ZAV::IShaderHandle* shader = quad.shader ? quad.shader : defaultShader_;
    // A null quad shader means the default shader.
    if (!Joins(NRE_PRIM_QUADS, quad.tex, quad.blend) || shader_ != shader) {
        Switch(NRE_PRIM_QUADS, quad.blend);
        SetShader(shader);
        // After the switch, the texture is only rebound when it differs, which saves device calls.
        if (texture_ != quad.tex) {
            device_->BindTexture(quad.tex);
            texture_ = quad.tex;
        }
    }
    ++renderedQuads_;
    if (recordOutlines_) {
        const nreVertex* v = quad.v;
        outlines_.push_back({{v[0].x, v[1].x, v[2].x, v[3].x}, {v[0].y, v[1].y, v[2].y, v[3].y}});
    }
    std::memcpy(Reserve(NRE_PRIM_QUADS), quad.v, sizeof(quad.v));
}

void nreBatch::RenderTriangle(const nreTriangle& triangle)
{
    if (!open_)
        return;
    ZAV::IShaderHandle* shader = triangle.shader ? triangle.shader : defaultShader_;
    if (!Joins(NRE_PRIM_TRIANGLES, triangle.tex, triangle.blend) || shader_ != shader) {
        Switch(NRE_PRIM_TRIANGLES, triangle.blend);
        SetShader(shader);
        if (texture_ != triangle.tex) {
            device_->BindTexture(triangle.tex);
            texture_ = triangle.tex;
        }
    }
    std::memcpy(Reserve(NRE_PRIM_TRIANGLES), triangle.v, sizeof(triangle.v));
}

void nreBatch::RenderLine(float x1, float y1, float x2, float y2, uint32_t colour, int blend, float z)
{
    if (!open_)
        return;
    // Lines always draw untextured and keep whatever shader is current.
    if (!Joins(NRE_PRIM_LINES, nullptr, blend)) {
        Switch(NRE_PRIM_LINES, blend);
        if (texture_) {
            device_->BindTexture(nullptr);
            texture_ = nullptr;
        }
    }
    nreVertex* v = Reserve(NRE_PRIM_LINES);
    // Value-initialised first so every field not set below is zero rather than left over from an
    // earlier primitive in the array.
    v[0] = nreVertex{};
    v[0].x = x1;
    v[0].y = y1;
    v[0].z = z;
    v[0].col = colour;
    // The second endpoint copies the first so z and colour match.
    v[1] = v[0];
    v[1].x = x2;
    v[1].y = y2;
}

void nreBatch::RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t colour, int blend)
{
    // The four edges go in the same blend and type, so they join one line run.
    RenderLine(x1, y1, x2, y1, colour, blend, LineZ);
    RenderLine(x2, y1, x2, y2, colour, blend, LineZ);
    RenderLine(x2, y2, x1, y2, colour, blend, LineZ);
    RenderLine(x1, y2, x1, y1, colour, blend, LineZ);
}

void nreBatch::RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 uint32_t colour, int blend)
{
    RenderLine(x1, y1, x2, y2, colour, blend, LineZ);
    RenderLine(x2, y2, x3, y3, colour, blend, LineZ);
    RenderLine(x3, y3, x4, y4, colour, blend, LineZ);
    RenderLine(x4, y4, x1, y1, colour, blend, LineZ);
}

nreVertex* nreBatch::StartBatch(int primType, nreTexture tex, int blend, int* maxPrim)
{
    // An unknown type has no capacity; refusing it keeps the division and the draw sound.
    if (!open_ || !IsKnownType(primType)) {
        if (maxPrim)
            *maxPrim = 0;
        return nullptr;
    }
    // The switch always flushes, leaving count_ at 0, so the caller may fill the array from its
    // start. The shader is left as it is.
    Switch(primType, blend);
    if (texture_ != tex) {
        device_->BindTexture(tex);
        texture_ = tex;
    }
    if (maxPrim)
        *maxPrim = CapacityOf(primType);
    return vertices_.data();
}

void nreBatch::FinishBatch(int count)
{
    // The clamp keeps Flush from reading past the array: -5 becomes 0, and anything above capacity
    // becomes capacity.
    if (open_)
        count_ = std::clamp(count, 0, CapacityOf(type_));
}

void nreBatch::Flush(bool endScene)
{
    if (!open_)
        return;
    // count_ is reset even when nothing was drawn; after endScene, render calls are ignored until
    // Begin.
    if (count_ > 0)
        device_->Draw(type_, vertices_.data(), count_);
    count_ = 0;
    if (endScene)
        open_ = false;
}

void nreBatch::SetBlendMode(int blend)
{
    // The device gets both the old and the new blend so it can apply only what changed; blend_ is
    // tracked even without a device.
    if (device_)
        device_->ApplyBlend(blend_, blend);
    blend_ = blend;
}

void nreBatch::SetShader(ZAV::IShaderHandle* shader)
{
    if (shader_ == shader)
        return;
    if (device_)
        device_->ApplyShader(shader);
    shader_ = shader;
}

void nreBatch::ReapplyShader()
{
    // No equality skip here, because the remade device has lost the shader that shader_ still
    // names.
    if (!shader_)
        shader_ = defaultShader_;
    if (device_ && shader_)
        device_->ApplyShader(shader_);
}

void nreBatch::ForgetTexture(nreTexture tex)
{
    // Pending primitives are flushed while the texture is still valid, before it is forgotten.
    if (!tex || texture_ != tex)
        return;
    Flush(false);
    texture_ = nullptr;
    if (device_)
        device_->BindTexture(nullptr);
}

void nreBatch::DrawOutlines()
{
    for (const Outline& o : outlines_) {
        for (int i = 0; i < 4; ++i) {
            // j wraps from 3 to 0, closing the outline. The lines go through the batch, so the
            // scene must still be open.
            const int j = (i + 1) % 4;
            RenderLine(o.x[i], o.y[i], o.x[j], o.y[j], OutlineColour, NRE_BLEND_DEFAULT, LineZ);
        }
    }
}
