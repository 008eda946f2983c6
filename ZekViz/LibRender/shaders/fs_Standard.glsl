
// Fragment main: the lit colour of the source and lighting snippets, which must come before this
// one (it declares no prototypes); discard hook.
void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    gl_FragColor = lightFragment(srcFragment(), 1.0);
}
