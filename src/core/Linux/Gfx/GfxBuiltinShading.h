#pragma once

// The built-in pixel rule, shared by the device's own program and the stand-in pixel stage of
// content programs: texture times (or plus) vertex colour, texture alpha times vertex alpha, the
// plain vertex colour when untextured, and fully transparent pixels discarded (the alpha test
// passed pixels whose alpha byte is at least 1).
constexpr const char* GfxBuiltinShadingSource = R"(
vec4 zav_builtin_shade(vec4 c, vec2 uv, sampler2D image, int textured, int colorIsAdd)
{
    if (textured != 0) {
        vec4 t = texture(image, uv);
        vec3 rgb = colorIsAdd != 0 ? min(t.rgb + c.rgb, vec3(1.0)) : t.rgb * c.rgb;
        c = vec4(rgb, t.a * c.a);
    }
    if (c.a * 255.0 < 0.5)
        discard;
    return c;
}
)";
