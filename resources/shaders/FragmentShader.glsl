// The texture holds Y, Cb and Cr of the picture's matrix (BT.601, BT.709 or BT.2020), studio levels
// (Y 16 black, 235 white; chroma centred on 128) or full levels (0 to 255). The conversion is the media
// library's, in its units: the matrix's fixed-point factors over 1024 and the offsets that take the black
// level and chroma centre off, with a rounding term for full levels, so the CPU path and the shader draw
// the same colours.
uniform float R;
uniform float G;
uniform float B;
uniform float Brightness;
// Y's factor; R's Cr, G's Cb, G's Cr and B's Cb factors; R's, G's and B's constant terms.
uniform float LumaFactor;
uniform vec4 ChromaFactors;
uniform vec3 Offsets;
uniform sampler2D Texture0;

void main()
{
    vec4 texel = texture2D(Texture0, gl_TexCoord[0].st);
    vec3 ycbcr = floor(texel.rgb * 255.0 + 0.5);
    float y = LumaFactor * ycbcr.r * Brightness;
    float cb = ycbcr.g;
    float cr = ycbcr.b;
    vec3 rgb = floor(vec3(y + ChromaFactors.x * cr + Offsets.x,
                          y + ChromaFactors.y * cb + ChromaFactors.z * cr + Offsets.y,
                          y + ChromaFactors.w * cb + Offsets.z) / 1024.0);
    rgb = clamp(rgb, 0.0, 255.0) / 255.0;
    gl_FragColor = vec4(rgb.r * R, rgb.g * G, rgb.b * B, texel.a);
}
