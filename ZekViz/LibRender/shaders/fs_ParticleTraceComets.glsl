
// Fragment main: particle trace comets, shaded as a tube from the circle factors, with the alpha
// of the vertex stage; discard hook.
varying vec2 v_circleFactors;
varying float v_alpha;

vec4 srcFragment();

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    vec3 N;
    N.xy = v_circleFactors;
    float m = N.x * N.x + N.y * N.y;
    if (m > 1.0)
    {
        discard;
    }
    N.z = sqrt(1.0 - m);

    gl_FragColor = vec4(srcFragment().rgb * max(0.0, N.z), v_alpha);
}
