/*
 * Spells a varying's GLSL type and brings Direct3D semantics to one spelling.
 */
#include "core/Linux/Shader/nreGlslStage.h"

#include <cctype>

std::string nreGlslVarying::GlslType() const
{
    static constexpr const char* Scalars[] = {"float", "int", "uint", "bool"};
    static constexpr const char* VectorPrefixes[] = {"vec", "ivec", "uvec", "bvec"};
    // Any base letter other than i, u or b counts as float; for example, 'u' with 3 components
    // gives uvec3.
    const int kind = base == 'i' ? 1 : base == 'u' ? 2 : base == 'b' ? 3 : 0;
    if (components <= 1)
        return Scalars[kind];
    return VectorPrefixes[kind] + std::to_string(components);
}

std::string nreNormalizeSemantic(const std::string& semantic)
{
    std::string result;
    result.reserve(semantic.size() + 1);
    for (char c : semantic)
        result.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // Example: "texcoord" gives TEXCOORD0, while "color1" becomes COLOR1.
    if (result.empty() || !std::isdigit(static_cast<unsigned char>(result.back())))
        result.push_back('0');
    return result;
}
