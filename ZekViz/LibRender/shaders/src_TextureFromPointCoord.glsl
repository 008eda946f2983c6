
// Fragment source: the texel of a 2D texture at the position inside a point sprite.
uniform sampler2D u_texture2D;

vec4 srcFragment()
{
    return texture2D(u_texture2D, gl_PointCoord);
}
