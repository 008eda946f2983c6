#version 130
// Fragment main: the colour of a front-to-back peeling pass, for blending under the layers before.
uniform sampler2D TempTex;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture(TempTex, v_texCoord);
}
