// The texture holds the picture's own colours (B G R A uploaded from a converted picture): one fetch
// a pixel and nothing else, the form llvmpipe draws on its fast path for copies and scaling.
uniform sampler2D Texture0;

void main()
{
    gl_FragColor = texture2D(Texture0, gl_TexCoord[0].st);
}
