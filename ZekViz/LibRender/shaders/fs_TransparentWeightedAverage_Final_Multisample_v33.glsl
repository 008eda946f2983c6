#version 330
// Fragment main: the final pass of weighted average transparency on multisample targets, each
// input the mean of its samples at the texel under the texture coordinate.
uniform sampler2DMS ColorTex0;
uniform sampler2DMS ColorTex1;
uniform sampler2DMS ColorTex2;
uniform int u_numSamples;
in vec2 v_texCoord;

vec4 multisampleMean(sampler2DMS tex, ivec2 texel)
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_numSamples; i++)
    {
        sum += texelFetch(tex, texel, i);
    }
    return sum / float(u_numSamples);
}

void main()
{
    ivec2 texel = ivec2(floor(vec2(textureSize(ColorTex0)) * v_texCoord));
    vec4 sumColor = multisampleMean(ColorTex0, texel);
    float n = multisampleMean(ColorTex1, texel).r;
    vec3 backgroundColor = multisampleMean(ColorTex2, texel).rgb;

    if (n == 0.0 || sumColor.a == 0.0)
    {
        gl_FragColor = vec4(backgroundColor, 1.0);
        return;
    }

    vec3 averageColor = sumColor.rgb / sumColor.a;
    float averageAlpha = sumColor.a / n;
    float transmittance = pow(1.0 - averageAlpha, n);
    gl_FragColor = vec4(averageColor * (1.0 - transmittance) + backgroundColor * transmittance, 1.0);
}
