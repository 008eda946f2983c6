
// Vertex main: the eye-space position and normal and the clip position of a mode shape between
// the undisplaced geometry (factor 0) and the displaced one (factor 1), without texture
// coordinates; shadow and clip hooks.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
attribute vec4 a_undispVertex;
attribute vec3 a_undispNormal;
uniform float u_modeShapeFactor;
varying vec3 v_ecPosition;
#ifdef QDL_NORMAL_INTERPOLATION_FLAT
#if __VERSION__ >= 130
flat out vec3 v_ecNormal;
#else
flat varying vec3 v_ecNormal;
#endif
#else
varying vec3 v_ecNormal;
#endif

void main()
{
#ifdef QDL_CALC_SHADOW_COORD_IMPL
    calcShadowCoord();
#endif
    vec4 vertex = a_undispVertex + (qdla_vertex - a_undispVertex) * u_modeShapeFactor;
    vec3 normal = a_undispNormal + (qdla_normal - a_undispNormal) * u_modeShapeFactor;

    v_ecPosition = (qdlu_modelViewMatrix * vertex).xyz;
    v_ecNormal = qdlu_normalMatrix * normal;
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
}
