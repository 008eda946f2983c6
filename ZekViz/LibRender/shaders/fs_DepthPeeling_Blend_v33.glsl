#version 140
// Fragment main: the back colour of a peeling pass; nothing where none was written, so that an
// occlusion query counts only written pixels.
uniform sampler2DRect TempTex;

void main()
{
    vec4 color = texture(TempTex, gl_FragCoord.xy);
    if (color.a == 0.0)
    {
        discard;
    }
    gl_FragColor = color;
}
