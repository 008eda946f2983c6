
// Vertex main: environment mapping of a mode shape between the undisplaced geometry (factor 0)
// and the displaced one (factor 1); shadow and clip hooks.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
attribute vec2 qdla_texCoord;
attribute vec4 a_undispVertex;
attribute vec3 a_undispNormal;
uniform float u_modeShapeFactor;
varying vec3 v_ecPosition;
varying vec3 v_ecNormal;
varying vec2 v_texCoord;

void main()
{
#ifdef QDL_CALC_SHADOW_COORD_IMPL
    calcShadowCoord();
#endif
    vec4 vertex = a_undispVertex + (qdla_vertex - a_undispVertex) * u_modeShapeFactor;
    vec3 normal = a_undispNormal + (qdla_normal - a_undispNormal) * u_modeShapeFactor;

    v_ecPosition = (qdlu_modelViewMatrix * vertex).xyz;
    v_ecNormal = qdlu_normalMatrix * normal;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;

    // Sphere-map coordinates of the view vector reflected at the normal
    vec3 u = normalize(v_ecPosition);
    vec3 n = normalize(v_ecNormal);
    vec3 r = reflect(u, n);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    v_texCoord = vec2(r.x / m + 0.5, r.y / m + 0.5);
}
