
// Fragment main: text in one colour, its coverage from the alpha of the glyph texture; discard
// hook.
uniform sampler2D u_texture2D;
uniform vec3 u_color;
varying vec2 v_texCoord;

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    gl_FragColor = vec4(u_color, texture2D(u_texture2D, v_texCoord).a);
}
