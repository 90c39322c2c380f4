// The texture holds Y, Cb and Cr of BT.601 limited range (Y 16 is black, 235 white; chroma centred
// on 128). The conversion is the display's CPU path, in its units: the fixed-point factors 1192,
// 1634, 832, 400 and 2066 over 1024 with the result truncated, so both paths draw the same colours.
uniform float R;
uniform float G;
uniform float B;
uniform float Brightness;
uniform sampler2D Texture0;

void main()
{
    vec4 texel = texture2D(Texture0, gl_TexCoord[0].st);
    vec3 ycbcr = floor(texel.rgb * 255.0 + 0.5);
    float y = 1192.0 * ycbcr.r * Brightness;
    float cb = ycbcr.g;
    float cr = ycbcr.b;
    vec3 rgb = floor(vec3(y + 1634.0 * cr - 228224.0,
                          y - 832.0 * cr - 400.0 * cb + 138624.0,
                          y + 2066.0 * cb - 283520.0) / 1024.0);
    rgb = clamp(rgb, 0.0, 255.0) / 255.0;
    gl_FragColor = vec4(rgb.r * R, rgb.g * G, rgb.b * B, texel.a);
}
