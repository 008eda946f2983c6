uniform sampler2D ColorTex0;
uniform sampler2D ColorTex1;
uniform sampler2D ColorTex2;
varying vec2 v_texCoord;

// Fragment main: the final pass of weighted average transparency: the average colour of the
// transparent layers over the opaque scene or background. Inputs: 0 the weighted sum, 1 the count
// in r, 2 the opaque scene.
void main()
{
    vec4 sumColor = texture2D(ColorTex0, v_texCoord);
    float n = texture2D(ColorTex1, v_texCoord).r;
    vec3 backgroundColor = texture2D(ColorTex2, v_texCoord).rgb;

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
