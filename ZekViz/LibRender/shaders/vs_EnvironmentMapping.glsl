
// Vertex main: eye-space position and normal, clip position and sphere-map texture coordinates
// for environment mapping; shadow and clip hooks. The texture coordinate attribute is not read.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
attribute vec2 qdla_texCoord;
varying vec3 v_ecPosition;
varying vec3 v_ecNormal;
varying vec2 v_texCoord;

void main()
{
#ifdef QDL_CALC_SHADOW_COORD_IMPL
    calcShadowCoord();
#endif
    v_ecPosition = (qdlu_modelViewMatrix * qdla_vertex).xyz;
    v_ecNormal = qdlu_normalMatrix * qdla_normal;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
    gl_Position = qdlu_modelViewProjectionMatrix * qdla_vertex;

    // Sphere-map coordinates of the view vector reflected at the normal
    vec3 u = normalize(v_ecPosition);
    vec3 n = normalize(v_ecNormal);
    vec3 r = reflect(u, n);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    v_texCoord = vec2(r.x / m + 0.5, r.y / m + 0.5);
}
