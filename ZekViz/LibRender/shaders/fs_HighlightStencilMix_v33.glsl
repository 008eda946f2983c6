#extension GL_ARB_texture_rectangle : enable
// Fragment main: the spread highlight stencil where it is set; elsewhere nothing is drawn.
uniform sampler2DRect u_texture2DRect;

void main()
{
    vec4 texel = texture2DRect(u_texture2DRect, gl_FragCoord.xy);
    if (texel.a > 0.0)
    {
        gl_FragColor = texel;
    }
    else
    {
        discard;
    }
}
