
// Fragment source: the texel colour modulated by a colour, as fixed-function GL_MODULATE does,
// with the alpha taken from the global alpha alone.
uniform sampler2D u_texture2D;
uniform vec4 u_color;
uniform float u_alpha;
varying vec2 v_texCoord;

vec4 srcFragment()
{
    vec4 texel = texture2D(u_texture2D, v_texCoord);
    return vec4(texel.rgb * u_color.rgb, u_alpha);
}
