// The picture's pixel times the object's colour, or plus it when the object's colour is additive
// (the engine sets color_is_add, declared in shader.json).
sampler2D image : register(s0);
int color_is_add;

float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 t = tex2D(image, uv);
    float3 rgb = color_is_add != 0 ? min(t.rgb + colour.rgb, 1.0) : t.rgb * colour.rgb;
    return float4(rgb, t.a * colour.a);
}
