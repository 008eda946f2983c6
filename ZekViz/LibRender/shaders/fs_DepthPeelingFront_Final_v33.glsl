#version 130
// Fragment main: the peeled layers over the background and opaque scene; the alpha of the layers
// holds the transmittance that remains.
uniform sampler2D ColorTex;
uniform sampler2D BackgroundAndOpaqueTex;
varying vec2 v_texCoord;

void main()
{
    vec4 frontColor = texture(ColorTex, v_texCoord);
    vec3 backColor = texture(BackgroundAndOpaqueTex, v_texCoord).rgb;
    gl_FragColor = vec4(frontColor.rgb + backColor * frontColor.a, 1.0);
}
