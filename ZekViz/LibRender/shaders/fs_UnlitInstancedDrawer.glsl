
// Fragment main: instanced glyphs in one colour, unshaded; discard hook.
uniform vec3 u_color;

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    gl_FragColor = vec4(u_color, 1.0);
}
