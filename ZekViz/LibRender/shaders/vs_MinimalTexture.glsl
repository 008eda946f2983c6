uniform mat4 qdlu_modelViewProjectionMatrix;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
uniform mat4 qdlu_modelViewMatrix;
#endif
attribute vec4 qdla_vertex;
attribute vec2 qdla_texCoord;
varying vec2 v_texCoord;

// Vertex main: the clip position and the texture coordinate, with the clip and point-size hooks.
void main()
{
    vec4 vertex = qdla_vertex;
    v_texCoord = qdla_texCoord;
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * vertex).xyz, 1.0));
#endif
#ifdef QDL_CALC_POINT_SIZE_IMPL
    calcPointSize(gl_Position);
#endif
}
