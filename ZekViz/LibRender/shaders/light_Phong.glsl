uniform vec3 u_ecLightPosition;
uniform float u_ambientIntensity;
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

// Lighting: Phong with one light in eye space; the shadow factor (0 in shadow, 1 lit) dims the
// diffuse part to a quarter and takes the specular part away. Specular light is white.
vec4 lightFragment(vec4 srcFragColor, float shadowFactor)
{
#ifdef QDL_FRAGMENT_COMPUTED_FLAT_NORMALS
    vec3 N = normalize(cross(dFdx(v_ecPosition), dFdy(v_ecPosition)));
#else
    vec3 N = normalize(v_ecNormal);
#endif
    vec3 V = normalize(-v_ecPosition);
    vec3 L = normalize(u_ecLightPosition - v_ecPosition);
    vec3 R = normalize(reflect(-L, N));

    float a = u_ambientIntensity;
    vec3 c = srcFragColor.rgb;
    float diffuse = max(dot(N, L), 0.0);
    float specular = pow(max(dot(R, V), 0.0), 8.0);

    vec3 color = c * a + (0.25 + 0.75 * shadowFactor) * c * (1.0 - a) * diffuse + vec3(shadowFactor * 0.5 * specular);
    return vec4(color, srcFragColor.a);
}
