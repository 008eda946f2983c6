
// Vertex main: the standard outputs with the shadow and clip hooks, and the world position in the
// xy plane for draped image textures.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
attribute vec2 qdla_texCoord;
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
varying vec2 v_texCoord;
varying vec2 v_worldPos2d;

void main()
{
#ifdef QDL_CALC_SHADOW_COORD_IMPL
    calcShadowCoord();
#endif
    v_ecPosition = (qdlu_modelViewMatrix * qdla_vertex).xyz;
    v_ecNormal = qdlu_normalMatrix * qdla_normal;
    v_texCoord = qdla_texCoord;
    v_worldPos2d = qdla_vertex.xy;
    gl_Position = qdlu_modelViewProjectionMatrix * qdla_vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
}
