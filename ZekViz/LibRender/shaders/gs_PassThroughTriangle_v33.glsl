#version 330
// Geometry main: every triangle passed on unchanged.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

void main()
{
    gl_Position = vec4(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < 3; i++)
    {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
