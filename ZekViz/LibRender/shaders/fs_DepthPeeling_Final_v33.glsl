#version 140
// Fragment main: the front colour over the back colour of two-sided depth peeling. The texel is
// found from the texture coordinate rather than the fragment position, so that a sub-viewport
// works.
uniform sampler2DRect FrontBlenderTex;
uniform sampler2DRect BackBlenderTex;
varying vec2 v_texCoord;

void main()
{
    vec2 texel = vec2(textureSize(FrontBlenderTex)) * v_texCoord;
    vec4 frontColor = texture(FrontBlenderTex, texel);
    vec3 backColor = texture(BackBlenderTex, texel).rgb;
    gl_FragColor = vec4(frontColor.rgb + backColor * (1.0 - frontColor.a), 1.0);
}
