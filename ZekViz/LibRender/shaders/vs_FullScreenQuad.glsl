
// Vertex main: a quad over the whole viewport from vertices in [0, 1] x [0, 1], which are also
// its texture coordinates.
attribute vec4 qdla_vertex;
varying vec2 v_texCoord;

void main()
{
    v_texCoord = qdla_vertex.xy;
    gl_Position = vec4(2.0 * qdla_vertex.x - 1.0, 2.0 * qdla_vertex.y - 1.0, qdla_vertex.z, qdla_vertex.w);
}
