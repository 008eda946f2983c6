
// Fragment source: the texel of a 2D texture at the interpolated texture coordinate.
uniform sampler2D u_texture2D;
varying vec2 v_texCoord;

vec4 srcFragment()
{
    return texture2D(u_texture2D, v_texCoord);
}
