#extension GL_ARB_texture_rectangle : enable
// Fragment main: spreads the highlight stencil by one step: the texel with the largest alpha of
// the 5 x 5 texels around the fragment.
uniform sampler2DRect u_texture2DRect;

vec4 selectBrightest()
{
    vec4 brightest = vec4(0.0, 0.0, 0.0, 0.0);
    for (int y = 0; y < 5; y++)
    {
        for (int x = 0; x < 5; x++)
        {
            vec4 texel = texture2DRect(u_texture2DRect, gl_FragCoord.xy + vec2(float(x - 2), float(y - 2)));
            if (texel.a > brightest.a)
            {
                brightest = texel;
            }
        }
    }
    return brightest;
}

void main()
{
    gl_FragData[0] = selectBrightest();
}
