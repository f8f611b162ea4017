#pragma once

namespace ZAV {

// A shader made by NRE::Shader_Load and freed by NRE::Shader_Free. Callers keep the pointer and
// hand it back; only the platform's renderer looks inside.
class IShaderHandle {
public:
    virtual ~IShaderHandle() = 0;

protected:
    IShaderHandle() = default;
    IShaderHandle(const IShaderHandle&) = delete;
    IShaderHandle& operator=(const IShaderHandle&) = delete;
};

inline IShaderHandle::~IShaderHandle() = default;

} // namespace ZAV
