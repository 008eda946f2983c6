
// Fragment main: text in one colour without the faint edge of the glyphs: alpha below 0.25 is
// dropped, the rest is mapped to 0.7 ... 1; discard hook.
uniform sampler2D u_texture2D;
uniform vec3 u_color;
varying vec2 v_texCoord;

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    float a = texture2D(u_texture2D, v_texCoord).a;
    if (a < 0.25)
    {
        discard;
    }
    a = 0.7 + 0.3 * (a - 0.25) / (1.0 - 0.25);
    gl_FragColor = vec4(u_color, a);
}
