
// Vertex main: the standard outputs of a mode shape between the undisplaced geometry (factor 0)
// and the displaced one in the regular attributes (factor 1), with the texture coordinate s
// scaled about the zero coordinate; shadow and clip hooks.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
attribute vec2 qdla_texCoord;
attribute vec4 a_undispVertex;
attribute vec3 a_undispNormal;
uniform float u_modeShapeFactor;
uniform float u_modeShapeFactorScalar;
uniform vec2 u_modeShapeZeroTextureCoord;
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

void main()
{
#ifdef QDL_CALC_SHADOW_COORD_IMPL
    calcShadowCoord();
#endif
    vec4 vertex = a_undispVertex + (qdla_vertex - a_undispVertex) * u_modeShapeFactor;
    vec3 normal = a_undispNormal + (qdla_normal - a_undispNormal) * u_modeShapeFactor;
    vec2 zero = u_modeShapeZeroTextureCoord;
    vec2 texCoord = vec2(zero.x + (qdla_texCoord.x - zero.x) * u_modeShapeFactorScalar, qdla_texCoord.y);

    v_ecPosition = (qdlu_modelViewMatrix * vertex).xyz;
    v_ecNormal = qdlu_normalMatrix * normal;
    v_texCoord = texCoord;
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
}
