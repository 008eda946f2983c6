
//!QDL_BEGIN_EXTENSION_SECTION
#ifdef GL_ES
#extension GL_EXT_draw_buffers : require
#endif
//!QDL_END_EXTENSION_SECTION

// Fragment main: the first pass of weighted average transparency: the lit colour weighted by its
// alpha into target 0 and a count of 1 into target 1, both summed by additive blending; discard
// hook.
vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    vec4 color = lightFragment(srcFragment(), 1.0);
    gl_FragData[0] = vec4(color.rgb * color.a, color.a);
    gl_FragData[1] = vec4(1.0, 1.0, 1.0, 1.0);
}
