
// Lighting: Phong with two lights in eye space, weighted 0.8 and 0.2; the shadow factor (0 in
// shadow, 1 lit) dims the diffuse part to a quarter and takes the specular part away.
// Specular light is white.
uniform vec3 u_ecLightPosition;
uniform vec3 u_ecLightPosition2;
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

vec4 lightFragment(vec4 srcFragColor, float shadowFactor)
{
#ifdef QDL_FRAGMENT_COMPUTED_FLAT_NORMALS
    vec3 N = normalize(cross(dFdx(v_ecPosition), dFdy(v_ecPosition)));
#else
    vec3 N = normalize(v_ecNormal);
#endif
    vec3 V = normalize(-v_ecPosition);
    vec3 L1 = normalize(u_ecLightPosition - v_ecPosition);
    vec3 L2 = normalize(u_ecLightPosition2 - v_ecPosition);
    vec3 R1 = normalize(reflect(-L1, N));
    vec3 R2 = normalize(reflect(-L2, N));

    float a = u_ambientIntensity;
    vec3 c = srcFragColor.rgb;
    float s = 0.25 + 0.75 * shadowFactor;
    float diffuse = 0.8 * max(dot(N, L1), 0.0) + 0.2 * max(dot(N, L2), 0.0);
    float specular = 0.8 * pow(max(dot(R1, V), 0.0), 20.0) + 0.2 * pow(max(dot(R2, V), 0.0), 20.0);

    vec3 color = c * a + s * c * (1.0 - a) * diffuse + vec3(shadowFactor * 0.5 * specular);
    return vec4(color, srcFragColor.a);
}
