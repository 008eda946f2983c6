#version 140
// Fragment main: one pass of front-to-back depth peeling: the next layer behind the depth peeled
// so far and in front of the opaque scene; discard hook.
uniform sampler2DRect DepthTex;
uniform sampler2DRect SolidDepthTex;

vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
#ifdef QDL_CHECK_DISCARD_FRAGMENT_IMPL
    checkDiscardFragment();
#endif
    float fragDepth = gl_FragCoord.z;
    float solidDepth = texture(SolidDepthTex, gl_FragCoord.xy).r;
    float peeledDepth = texture(DepthTex, gl_FragCoord.xy).r;
    if (fragDepth > solidDepth || fragDepth <= peeledDepth)
    {
        discard;
    }

    vec4 color = lightFragment(srcFragment(), 1.0);
    gl_FragColor = vec4(color.rgb * color.a, color.a);
}
