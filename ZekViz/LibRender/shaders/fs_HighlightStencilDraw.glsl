
// Fragment main: the highlighted objects in the stencil colour.
uniform vec4 u_color;

void main()
{
    gl_FragData[0] = u_color;
}
