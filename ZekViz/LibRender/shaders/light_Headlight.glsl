
// Lighting: a two-sided headlight with ambient, specular and emissive parts set by uniforms;
// the shadow factor is ignored. Specular light is white.
uniform float u_specularIntensity;
uniform float u_ambientIntensity;
uniform vec3 u_ecLightPosition;
uniform vec3 u_emissiveColor;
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
    vec3 L = normalize(u_ecLightPosition - v_ecPosition);
    vec3 R = normalize(reflect(-L, N));

    float a = u_ambientIntensity;
    vec3 c = srcFragColor.rgb;
    float diffuse = abs(dot(N, L));
    float specular = pow(max(dot(R, V), 0.0), 8.0);

    vec3 color = c * a + c * (1.0 - a) * diffuse + vec3(u_specularIntensity * specular) + u_emissiveColor;
    return vec4(color, srcFragColor.a);
}
