#version 330
// Fragment source: the texel of a rectangle texture under the fragment (one texel a pixel).
uniform sampler2DRect u_texture2DRect;

vec4 srcFragment()
{
    return texture(u_texture2DRect, gl_FragCoord.xy);
}
