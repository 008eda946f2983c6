
// Fragment source: one colour for the whole drawable.
uniform vec4 u_color;

vec4 srcFragment()
{
    return u_color;
}
