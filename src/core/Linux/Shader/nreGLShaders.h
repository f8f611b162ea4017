#pragma once

#include "core/Linux/Gfx/GfxShaderBinder.h"
#include "core/Linux/Shader/GLShaderHandle.h"
#include "core/Linux/Shader/nreGLProgram.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

class nreResourceReader;

// The content shaders of the platform instance on OpenGL 3.3: loading HLSL files (compiled once,
// reported per Direct3D profile), the uniform stores, and the GL programs the device draws with.
//
// As on Direct3D 9, a shader that lacks a stage leaves the device's stage as it was: a pixel-only
// shader runs with the vertex stage of the shader made current before it, or with the engine's
// stand-in when there was none. GL needs one program per pair of stages; they are linked on
// first use and kept until a stage's shader is freed or the device goes.
class nreGLShaders : public IGfxShaderBinder {
public:
    explicit nreGLShaders(nreResourceReader& files);
    ~nreGLShaders() override;
    nreGLShaders(const nreGLShaders&) = delete;
    nreGLShaders& operator=(const nreGLShaders&) = delete;

    // The device's GL context is current: shaders can be created and used from now on.
    void OnDeviceCreated();
    // Before the context goes: every GL object is deleted; handles keep their stages.
    void OnDeviceDestroyed();

    ZAV::IShaderHandle* Load(const std::wstring& vertexBase, const std::wstring& pixelBase);
    // Load in two steps, for a caller on another thread than the device's: a handle made on any
    // thread, which holds nothing yet, then its stages loaded where the device is. The calls that
    // name the handle know it from LoadInto on; the handle is owned from then.
    static ZAV::IShaderHandle* NewHandle();
    void LoadInto(ZAV::IShaderHandle* shader, const std::wstring& vertexBase, const std::wstring& pixelBase);
    // Freeing a shader in use (current, or lending a stage to the program in use) deletes the
    // program GL draws with: the caller makes a shader current again before drawing.
    void Free(ZAV::IShaderHandle* shader);
    bool IsInUse(ZAV::IShaderHandle* shader) const;
    void SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second);
    void SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value);
    void SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name, const float* matrix);

    bool Use(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection) override;
    void Leave() override;
    void SetMatrices(ZAV::IShaderHandle* shader, const GfxMatrix& view, const GfxMatrix& projection) override;
    void SetColorIsAdd(ZAV::IShaderHandle* shader, int value) override;
    void SetTextured(bool textured) override;

    // Programs linked and kept; for tests.
    size_t ProgramCount() const { return programs_.size(); }

private:
    // A stage the device runs: whose it is (null: the engine's stand-in) and the stage.
    struct DeviceStage {
        ZAV::CGLShaderHandle* owner = nullptr;
        const nreGlslStage* stage = nullptr;
    };
    using ProgramKey = std::pair<const nreGlslStage*, const nreGlslStage*>;

    ZAV::CGLShaderHandle* Known(ZAV::IShaderHandle* shader) const;
    std::unique_ptr<nreGlslStage> LoadStage(nreShaderStage stage, const std::wstring& file);
    bool Exists(const std::string& path);
    std::optional<std::string> Read(const std::string& path);

    void Store(ZAV::CGLShaderHandle* shader, const std::string& name, const ZAV::SShaderUniformValue& value);
    nreGLProgram* ProgramFor(const nreGlslStage& vertex, const nreGlslStage& pixel);
    void ApplyStored();
    void ApplyTextured();
    void Apply(ZAV::CGLShaderHandle* from, const std::string& name, const ZAV::SShaderUniformValue& value,
               bool ownStagesOnly);
    void ForgetDeviceStages();

    nreResourceReader& files_;
    bool deviceReady_ = false;
    std::unordered_set<ZAV::IShaderHandle*> handles_;              // owned: made by Load, deleted by Free
    std::map<ProgramKey, std::unique_ptr<nreGLProgram>> programs_; // null: the pair does not link
    // The one record of what GL draws with: the device stages, the shader made current last and
    // the program in use (null while the device's built-in program is, which Leave reports).
    DeviceStage vertex_;
    DeviceStage pixel_;
    ZAV::CGLShaderHandle* current_ = nullptr;
    nreGLProgram* currentProgram_ = nullptr;
    // The add bit of the device's blend, which "color_is_add" reports to every shader made current.
    int colorIsAdd_ = 0;
    // Whether the device has a texture bound, for the stand-in pixel stage.
    bool textured_ = false;
};
