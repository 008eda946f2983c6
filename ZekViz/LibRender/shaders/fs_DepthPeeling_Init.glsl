// Fragment main: the first pass of two-sided depth peeling, (-z, z) into a target blended with
// MAX, which gives (-nearest, farthest) per pixel; discard hook.
void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    float z = gl_FragCoord.z;
    gl_FragColor.xy = vec2(-z, z);
}
