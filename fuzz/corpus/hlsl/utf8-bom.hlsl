#include "common.hlsli"
#include <lib/../colour.hlsli>
float4 main(float2 uv : TEXCOORD0) : COLOR0 { return Tint(tex2D(s0, uv)); }
