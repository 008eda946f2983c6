#version 330
// Fragment source: the mean of the samples of a multisample texture at the texel under the
// interpolated texture coordinate.
uniform sampler2DMS u_texture2D;
uniform int u_numSamples;
in vec2 v_texCoord;

vec4 srcFragment()
{
    ivec2 texel = ivec2(floor(vec2(textureSize(u_texture2D)) * v_texCoord));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_numSamples; i++)
    {
        sum += texelFetch(u_texture2D, texel, i);
    }
    return sum / float(u_numSamples);
}
