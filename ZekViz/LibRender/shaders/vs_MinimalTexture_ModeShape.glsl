uniform mat4 qdlu_modelViewProjectionMatrix;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
uniform mat4 qdlu_modelViewMatrix;
#endif
uniform float u_modeShapeFactor;
uniform float u_modeShapeFactorScalar;
uniform vec2 u_modeShapeZeroTextureCoord;
attribute vec4 qdla_vertex;
attribute vec2 qdla_texCoord;
attribute vec4 a_undispVertex;
varying vec2 v_texCoord;

// Vertex main: the clip position and texture coordinate of a mode shape between the undisplaced
// vertex (factor 0) and the displaced one (factor 1), the texture coordinate s scaled about the
// zero coordinate; clip and point-size hooks.
void main()
{
    vec4 vertex = a_undispVertex + (qdla_vertex - a_undispVertex) * u_modeShapeFactor;
    vec2 zero = u_modeShapeZeroTextureCoord;
    v_texCoord = vec2(zero.x + (qdla_texCoord.x - zero.x) * u_modeShapeFactorScalar, qdla_texCoord.y);
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * vertex).xyz, 1.0));
#endif
#ifdef QDL_CALC_POINT_SIZE_IMPL
    calcPointSize(gl_Position);
#endif
}
