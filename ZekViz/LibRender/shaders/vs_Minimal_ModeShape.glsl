
// Vertex main: the clip position of a mode shape between the undisplaced vertex (factor 0) and
// the displaced one (factor 1), with the clip and point-size hooks.
uniform mat4 qdlu_modelViewProjectionMatrix;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
uniform mat4 qdlu_modelViewMatrix;
#endif
uniform float u_modeShapeFactor;
attribute vec4 qdla_vertex;
attribute vec4 a_undispVertex;

void main()
{
    vec4 vertex = a_undispVertex + (qdla_vertex - a_undispVertex) * u_modeShapeFactor;
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * vertex).xyz, 1.0));
#endif
#ifdef QDL_CALC_POINT_SIZE_IMPL
    calcPointSize(gl_Position);
#endif
}
