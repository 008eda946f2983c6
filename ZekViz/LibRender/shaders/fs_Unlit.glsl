
// Fragment main: the source colour without lighting; discard hook.
vec4 srcFragment();

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    gl_FragColor = srcFragment();
}
