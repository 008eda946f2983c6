
// Vertex main: one instance of a vector glyph placed by its transformation matrix; clip hook.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat4 u_transformationMatrix;
attribute vec4 qdla_vertex;

void main()
{
    vec4 vertex = u_transformationMatrix * qdla_vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * vertex).xyz, 1.0));
#endif
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;
}
