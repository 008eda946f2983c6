
// Fragment source: one colour for front faces and another for back faces.
uniform vec4 u_color;
uniform vec4 u_backColor;

vec4 srcFragment()
{
    if (gl_FrontFacing)
    {
        return u_color;
    }
    else
    {
        return u_backColor;
    }
}
