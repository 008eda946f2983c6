#version 140
// Fragment main: the first pass of front-to-back depth peeling: the lit colour weighted by its
// alpha, and the transmittance left; fragments behind the opaque scene are dropped.
uniform sampler2DRect SolidDepthTex;

vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
    float solidDepth = texture(SolidDepthTex, gl_FragCoord.xy).r;
    if (gl_FragCoord.z > solidDepth)
    {
        discard;
    }

    vec4 color = lightFragment(srcFragment(), 1.0);
    gl_FragColor = vec4(color.rgb * color.a, 1.0 - color.a);
}
