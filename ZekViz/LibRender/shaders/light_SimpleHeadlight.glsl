
// Lighting: a fixed two-sided headlight at (0.5, 5.0, 7.0) in eye space, ambient 0.2 and
// specular 0.5; the shadow factor is ignored. Specular light is white.
varying vec3 v_ecPosition;
#ifdef QDL_NORMAL_INTERPOLATION_FLAT
#if __VERSION__ >= 130
flat in vec3 v_ecNormal;
#else
flat varying vec3 v_ecNormal;
#endif
#else
varying vec3 v_ecNormal;
#endif

vec4 lightFragment(vec4 srcFragColor, float shadowFactor)
{
    const vec3 ecLightPosition = vec3(0.5, 5.0, 7.0);
    const float ambientIntensity = 0.2;
    const float specularIntensity = 0.5;

#ifdef QDL_FRAGMENT_COMPUTED_FLAT_NORMALS
    vec3 N = normalize(cross(dFdx(v_ecPosition), dFdy(v_ecPosition)));
#else
    vec3 N = normalize(v_ecNormal);
#endif
    vec3 V = normalize(-v_ecPosition);
    vec3 L = normalize(ecLightPosition - v_ecPosition);
    vec3 R = normalize(reflect(-L, N));

    vec3 c = srcFragColor.rgb;
    float diffuse = abs(dot(N, L));
    float specular = pow(max(dot(R, V), 0.0), 8.0);

    vec3 color = c * ambientIntensity + c * (1.0 - ambientIntensity) * diffuse + vec3(specularIntensity * specular);
    return vec4(color, srcFragColor.a);
}
