
// Fragment main: vector glyphs in one colour, shaded by the diffuse factor of the vertex stage;
// discard hook.
uniform vec3 u_color;
varying float v_diffuse;

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    gl_FragColor = vec4(u_color * v_diffuse, 1.0);
}
