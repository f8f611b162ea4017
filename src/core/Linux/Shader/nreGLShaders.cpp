#include "core/Linux/Shader/nreGLShaders.h"

#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Shader/nreGlslProgram.h"
#include "core/Linux/Shader/nreHlslCompiler.h"
#include "core/Linux/Shader/nreHlslSource.h"
#include "core/Linux/Shader/nreShaderCache.h"
#include "core/Linux/Shader/nreSpirvToGlsl.h"
#include "core/nreResourceReader.h"
#include "Strings/StringUtils.h"
#include "src/FileSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <span>

namespace {

using ZAV::CGLShaderHandle;
using ZAV::SShaderUniformValue;

// Reported in this order: a stage that fails logs one line per profile, and a good one is returned
// at the first profile.
constexpr const char* VertexProfiles[] = {"vs_3_0", "vs_2_a", "vs_2_0"};
constexpr const char* PixelProfiles[] = {"ps_3_0", "ps_2_b", "ps_2_a", "ps_2_0"};
// The result codes the Direct3D calls gave: E_FAIL and D3DERR_INVALIDCALL.
constexpr unsigned CompileFailed = 0x80004005u;
constexpr unsigned CreateFailed = 0x8876086Cu;

constexpr const char* ColorIsAdd = "color_is_add";
constexpr const char* ModelView = "modelview";
constexpr const char* Projection = "projection";

// Content vertex stages are written for Direct3D's clip depth, [0, w], and their translation
// moves it to GL's [-w, w]: they get the device's projection with its depth back in Direct3D's
// range, or the depth would be moved twice and quads at depth 0 (filled rectangles) fall in
// front of the near plane.
GfxMatrix ContentProjection(const GfxMatrix& glProjection)
{
    // With the row-vector convention the GL projection applies first: its z in [-w, w] is shifted
    // by w to [0, 2w] and halved to [0, w], so near (-w) lands at 0 and far (w) at w.
    return glProjection * GfxMatrix::Translation(0, 0, 1) * GfxMatrix::Scaling(1, 1, 0.5f);
}

// Uniforms that stand for the device's state rather than a shader's own values.
bool IsDeviceUniform(const std::string& name)
{
    return name == ColorIsAdd || name == ModelView || name == Projection;
}

SShaderUniformValue IntValue(int value, int second)
{
    SShaderUniformValue v;
    v.type = SShaderUniformValue::Int;
    v.intValue = value;
    v.second = second;
    return v;
}

SShaderUniformValue MatrixValue(const float* matrix)
{
    SShaderUniformValue v;
    v.type = SShaderUniformValue::Matrix;
    std::copy(matrix, matrix + v.matrix.size(), v.matrix.begin());
    return v;
}

void LogCompileFailure(const std::string& stem, const char* profile, const std::string& messages)
{
    // Keeps the Direct3D call's wording; the compiler's messages are appended only when something
    // is left after trimming newlines.
    std::string line = stem + ": D3DXCompileShader. Profile: " + profile +
                       ". Reason: " + ZAV::IntToHexString(CompileFailed) + ".";
    const std::string trimmed = ZAV::TrimNewLines(messages);
    if (!trimmed.empty())
        line += " Shader: " + trimmed;
    GfxLogError(line);
}

void LogCreateFailure(const std::string& stem, nreShaderStage stage, const char* profile)
{
    const char* call =
        stage == nreShaderStage::Vertex ? ": CreateVertexShader. Profile: " : ": CreatePixelShader. Profile: ";
    GfxLogError(stem + call + profile + ".  Reason: " + ZAV::IntToHexString(CreateFailed) + ".");
}

} // namespace

nreGLShaders::nreGLShaders(nreResourceReader& files) : files_(files)
{
}

nreGLShaders::~nreGLShaders()
{
    // A device still marked ready has its programs and stage records dropped first; handles still
    // registered belong to this object and are deleted here.
    if (deviceReady_)
        OnDeviceDestroyed();
    for (ZAV::IShaderHandle* handle : handles_)
        delete handle;
}

void nreGLShaders::OnDeviceCreated()
{
    deviceReady_ = true;
    // Resets the values that Use and SetTextured pass on to the programs of the new device.
    colorIsAdd_ = 0;
    textured_ = false;
}

void nreGLShaders::OnDeviceDestroyed()
{
    // Programs are destroyed first, and the stage records are then cleared, which also clears
    // current_ and currentProgram_ so no pointer to a destroyed program remains.
    programs_.clear();
    ForgetDeviceStages();
    deviceReady_ = false;
}

void nreGLShaders::ForgetDeviceStages()
{
    vertex_ = {};
    pixel_ = {};
    current_ = nullptr;
    currentProgram_ = nullptr;
}

CGLShaderHandle* nreGLShaders::Known(ZAV::IShaderHandle* shader) const
{
    // Only pointers registered by LoadInto count; null or unknown pointers yield null, which turns
    // each public setter into a no-op for them.
    return shader && handles_.count(shader) ? static_cast<CGLShaderHandle*>(shader) : nullptr;
}

bool nreGLShaders::Exists(const std::string& path)
{
    const std::wstring wide = ZAV::ToWideString(path);
    // Three places are tried: the resource path made from the name, the name as a plain file path,
    // and the resource pack.
    return FS::Exists(FS::ToPath(ZAV::WideToUtf8(files_.Resource_MakePath(wide)))) ||
           FS::Exists(FS::ToPath(path)) || files_.Resource_ExistsInPack(wide);
}

std::optional<std::string> nreGLShaders::Read(const std::string& path)
{
    if (!Exists(path))
        return std::nullopt;
    uint64_t size = 0;
    uint8_t* bytes = nullptr;
    try {
        bytes = files_.Resource_Load(ZAV::ToWideString(path), &size);
    } catch (const std::exception& e) {
        GfxLogError(e.what());
        return std::nullopt;
    }
    if (!bytes)
        return std::nullopt;
    // The bytes are copied before the loader's buffer is freed; a size of 0 gives an empty string,
    // not nullopt.
    std::string data(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    files_.Resource_Free(bytes);
    return data;
}

// Every Direct3D profile is the same compile here: the source is compiled once and its outcome
// reported for each profile in the order they were tried.
std::unique_ptr<nreGlslStage> nreGLShaders::LoadStage(nreShaderStage stage, const std::wstring& file)
{
    const std::string path = ZAV::WideToUtf8(file);
    const std::optional<std::string> bytes = Read(path);
    if (!bytes)
        return nullptr;
    const std::string source = nreHlslSourceToUtf8(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    const nreShaderFileReader reader = [this](const std::string& header) { return Read(header); };

    auto glsl = std::make_unique<nreGlslStage>();
    std::string messages;
    const nreStageTranslation translate = [&](const nreShaderFileReader& headers, nreGlslStage& out,
                                              std::string& why) {
        return nreTranslateHlsl(stage, source, path, headers, out, why);
    };
    // When this is false, messages holds what LogCompileFailure reports for each profile.
    const bool compiled = nreProcessShaderCache().Load(nreShaderCache::KeyOf(stage, source, path), stage, reader,
                                                       translate, *glsl, messages);
    const std::string stem = FS::ToString(FS::GetStem(FS::ToPath(path)));
    bool created = false;
    // Without a device no GL check can run: created stays false, every profile is logged as a
    // create failure, and the stage is not returned.
    if (compiled && deviceReady_) {
        std::string glError;
        created = nreGLProgram::CompileCheck(*glsl, glError);
        if (!created)
            GfxLogError(stem + ": GLSL: " + ZAV::TrimNewLines(glError));
    }

    const std::span<const char* const> profiles = stage == nreShaderStage::Vertex
                                                      ? std::span<const char* const>(VertexProfiles)
                                                      : std::span<const char* const>(PixelProfiles);
    for (const char* profile : profiles) {
        if (!compiled) {
            LogCompileFailure(stem, profile, messages);
            continue;
        }
        if (!created) {
            LogCreateFailure(stem, stage, profile);
            continue;
        }
        return glsl;
    }
    return nullptr;
}

ZAV::IShaderHandle* nreGLShaders::Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    ZAV::IShaderHandle* shader = NewHandle();
    LoadInto(shader, vertexBase, pixelBase);
    return shader;
}

ZAV::IShaderHandle* nreGLShaders::NewHandle()
{
    return new CGLShaderHandle();
}

void nreGLShaders::LoadInto(ZAV::IShaderHandle* shader, const std::wstring& vertexBase,
                            const std::wstring& pixelBase)
{
    // While the stages load, a unique_ptr holds the handle, so an exception from LoadStage deletes
    // it; once inserted, handles_ owns it.
    std::unique_ptr<CGLShaderHandle> handle(static_cast<CGLShaderHandle*>(shader));
    handle->vertex = LoadStage(nreShaderStage::Vertex, vertexBase + L".hlsl");
    handle->pixel = LoadStage(nreShaderStage::Pixel, pixelBase + L".hlsl");
    handles_.insert(handle.release());
}

bool nreGLShaders::IsInUse(ZAV::IShaderHandle* shader) const
{
    CGLShaderHandle* handle = Known(shader);
    return handle && (current_ == handle || vertex_.owner == handle || pixel_.owner == handle);
}

void nreGLShaders::Free(ZAV::IShaderHandle* shader)
{
    CGLShaderHandle* handle = Known(shader);
    if (!handle)
        return;
    // The program in use is about to be deleted: the stages it was made of are not the device's
    // any more (the renderer makes its shader current again, which links anew).
    if (IsInUse(handle))
        ForgetDeviceStages();
    // Program keys hold raw stage addresses that die with this handle, so every program linked
    // from either of its stages is erased.
    for (auto it = programs_.begin(); it != programs_.end();) {
        const bool uses = (handle->vertex && it->first.first == handle->vertex.get()) ||
                          (handle->pixel && it->first.second == handle->pixel.get());
        it = uses ? programs_.erase(it) : std::next(it);
    }
    handles_.erase(handle);
    delete handle;
}

nreGLProgram* nreGLShaders::ProgramFor(const nreGlslStage& vertex, const nreGlslStage& pixel)
{
    const ProgramKey key(&vertex, &pixel);
    const auto found = programs_.find(key);
    if (found != programs_.end())
        return found->second.get();
    std::string error;
    std::unique_ptr<nreGLProgram> program = nreGLProgram::Link(vertex, pixel, error);
    if (!program)
        GfxLogError("Shader_Set: Can't link the shader stages: " + ZAV::TrimNewLines(error));
    // A failed link is stored too, as a null entry, so the same pair is not linked again and each
    // later Use gets null for it.
    return (programs_[key] = std::move(program)).get();
}

void nreGLShaders::Leave()
{
    ForgetDeviceStages();
}

void nreGLShaders::Store(CGLShaderHandle* shader, const std::string& name, const SShaderUniformValue& value)
{
    // The value is always kept on the handle; GL is written at once only when this handle is
    // current with a program, and otherwise ApplyStored writes it at the next Use.
    shader->uniforms[name] = value;
    if (shader == current_ && currentProgram_)
        Apply(shader, name, value, false);
}

// A shader's value reaches its own stages and the stand-ins; of a stage borrowed from another
// shader only the device's uniforms (matrices and "color_is_add"), which belong to whatever is
// current.
void nreGLShaders::Apply(CGLShaderHandle* from, const std::string& name, const SShaderUniformValue& value,
                         bool ownStagesOnly)
{
    const DeviceStage slots[2] = {vertex_, pixel_};
    for (int slot = nreGLProgram::VertexSlot; slot <= nreGLProgram::PixelSlot; ++slot) {
        const CGLShaderHandle* owner = slots[slot].owner;
        const bool reaches = owner == from || (!ownStagesOnly && (!owner || IsDeviceUniform(name)));
        if (!reaches)
            continue;
        if (const nreGLUniform* uniform = currentProgram_->Find(slot, name))
            nreWriteUniform(*uniform, value);
    }
}

void nreGLShaders::ApplyStored()
{
    // Borrowed stages first get their owner's own values; the current shader's values come last,
    // so its device uniforms override the owner's on borrowed stages.
    for (const DeviceStage& borrowed : {vertex_, pixel_})
        if (borrowed.owner && borrowed.owner != current_)
            for (const auto& [name, value] : borrowed.owner->uniforms)
                Apply(borrowed.owner, name, value, true);
    for (const auto& [name, value] : current_->uniforms)
        Apply(current_, name, value, false);
}

bool nreGLShaders::Use(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection)
{
    CGLShaderHandle* handle = Known(shader);
    if (!handle)
        return false;
    // What making a shader current sets on it; "color_is_add" follows the blend the device is
    // set to, so a shader made current under additive colour does not draw multiplied.
    handle->uniforms[ColorIsAdd] = IntValue(colorIsAdd_, 0);
    handle->uniforms[ModelView] = MatrixValue(view.m);
    handle->uniforms[Projection] = MatrixValue(ContentProjection(projection).m);
    if (!deviceReady_)
        return false;
    // A stage this shader lacks keeps the one set by an earlier Use, still owned by that shader.
    if (handle->vertex)
        vertex_ = {handle, handle->vertex.get()};
    if (handle->pixel)
        pixel_ = {handle, handle->pixel.get()};
    // Neither this shader nor an earlier one left a stage, so nothing is made current.
    if (!vertex_.stage && !pixel_.stage) {
        current_ = nullptr;
        currentProgram_ = nullptr;
        return false;
    }
    nreGLProgram* program = ProgramFor(vertex_.stage ? *vertex_.stage : nreBuiltinVertexStage(),
                                       pixel_.stage ? *pixel_.stage : nreBuiltinPixelStage());
    if (!program) {
        ForgetDeviceStages();
        return false;
    }
    // Needed for a program found in the cache, which Link did not just put in use.
    glUseProgram(program->Name());
    current_ = handle;
    currentProgram_ = program;
    ApplyStored();
    ApplyTextured();
    return true;
}

void nreGLShaders::SetMatrices(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection)
{
    SetUniformMatrix(shader, ModelView, view.m);
    SetUniformMatrix(shader, Projection, ContentProjection(projection).m);
}

void nreGLShaders::SetColorIsAdd(ZAV::IShaderHandle* shader, int value)
{
    // Remembered even without a shader, so the next Use passes it on.
    colorIsAdd_ = value;
    if (shader)
        SetUniformInt(shader, ColorIsAdd, value, 0);
}

void nreGLShaders::SetTextured(bool textured)
{
    textured_ = textured;
    // Only the stand-in pixel stage reads it; textures change often, programs seldom.
    if (currentProgram_ && !pixel_.stage)
        ApplyTextured();
}

void nreGLShaders::ApplyTextured()
{
    // A program whose pixel stage lacks this uniform is left unchanged.
    if (const nreGLUniform* uniform = currentProgram_->Find(nreGLProgram::PixelSlot, nreTexturedUniform))
        nreWriteUniform(*uniform, IntValue(textured_ ? 1 : 0, 0));
}

void nreGLShaders::SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second)
{
    if (CGLShaderHandle* handle = Known(shader))
        Store(handle, name, IntValue(value, second));
}

void nreGLShaders::SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value)
{
    CGLShaderHandle* handle = Known(shader);
    if (!handle)
        return;
    SShaderUniformValue v;
    v.type = SShaderUniformValue::Float;
    v.floatValue = value;
    Store(handle, name, v);
}

void nreGLShaders::SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name, const float* matrix)
{
    CGLShaderHandle* handle = Known(shader);
    // A null matrix is ignored, since MatrixValue copies 16 floats from it.
    if (handle && matrix)
        Store(handle, name, MatrixValue(matrix));
}
