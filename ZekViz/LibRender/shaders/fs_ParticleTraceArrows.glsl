
// Fragment main: particle trace arrows, shaded as a tube from the circle factors: the arrow head
// outside the diamond and the thin tail are cut away; discard hook.
varying vec2 v_circleFactors;

vec4 srcFragment();

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    vec3 N;
    N.xy = v_circleFactors;
    float m = abs(N.x) + abs(N.y);
    if (m > 1.0)
    {
        // Arrow head
        discard;
    }
    if (N.y < 0.0001)
    {
        // Tail: half as wide
        if (abs(N.x) > 0.5)
        {
            discard;
        }
        N.x *= 2.0;
        m = abs(N.x) + abs(N.y);
    }
    N.z = sqrt(1.0 - m);

    gl_FragColor = vec4(srcFragment().rgb * max(0.0, N.z), 1.0);
}
