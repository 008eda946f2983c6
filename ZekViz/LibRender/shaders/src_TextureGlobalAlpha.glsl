
// Fragment source: the texel of a 2D texture, its alpha scaled by a global alpha.
uniform sampler2D u_texture2D;
uniform float u_alpha;
varying vec2 v_texCoord;

vec4 srcFragment()
{
    vec4 texel = texture2D(u_texture2D, v_texCoord);
    return vec4(texel.rgb, texel.a * u_alpha);
}
