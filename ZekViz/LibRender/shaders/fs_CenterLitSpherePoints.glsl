
// Fragment main: point sprites drawn as spheres lit from the eye; discard hook. The eye-space
// position is declared and not read.
varying vec3 v_ecPosition;

vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    // The sphere's normal from the position inside the sprite
    vec3 N;
    N.xy = gl_PointCoord * vec2(2.0, -2.0) + vec2(-1.0, 1.0);
    float m = N.x * N.x + N.y * N.y;
    if (m > 1.0)
    {
        discard;
    }
    N.z = sqrt(1.0 - m);

    float diffuse = max(0.0, dot(N, vec3(0.0, 0.0, 1.0)));
    vec4 color = srcFragment();
    gl_FragColor = vec4(color.rgb * diffuse, color.a);
}
