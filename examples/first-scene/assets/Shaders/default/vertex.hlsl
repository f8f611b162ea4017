// The default shader draws every picture that names no shader of its own: the engine sets the
// two matrices and passes each corner's position, colour and picture coordinates.
float4x4 modelview;
float4x4 projection;

struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT main(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(mul(position, modelview), projection);
    o.colour = colour;
    o.uv = uv;
    return o;
}
