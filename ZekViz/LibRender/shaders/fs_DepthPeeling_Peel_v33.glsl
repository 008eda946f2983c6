#version 140
// Fragment main: one pass of two-sided depth peeling. Targets: 0 the depths (-near, far) still to
// peel, 1 the front colour blended under, 2 the back colour of this pass.
uniform sampler2DRect DepthBlenderTex;
uniform sampler2DRect FrontBlenderTex;
uniform sampler2DRect SolidDepthTex;

#define MAX_DEPTH 1.0

vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
    float fragDepth = gl_FragCoord.z;
    vec2 depthBlender = texture(DepthBlenderTex, gl_FragCoord.xy).xy;
    vec4 forwardTemp = texture(FrontBlenderTex, gl_FragCoord.xy);
    float solidDepth = texture(SolidDepthTex, gl_FragCoord.xy).r;

    gl_FragData[0].xy = depthBlender;
    gl_FragData[1] = forwardTemp;
    gl_FragData[2] = vec4(0.0);

    float nearestDepth = -depthBlender.x;
    float farthestDepth = depthBlender.y;
    float alphaMultiplier = 1.0 - forwardTemp.w;

    if (fragDepth < nearestDepth || fragDepth > farthestDepth || fragDepth > solidDepth)
    {
        // This depth takes no part
        gl_FragData[0].xy = vec2(-MAX_DEPTH, -MAX_DEPTH);
        return;
    }

    if (fragDepth > nearestDepth && fragDepth < farthestDepth)
    {
        // Peeled in a later pass
        gl_FragData[0].xy = vec2(-fragDepth, fragDepth);
        return;
    }

    // On a layer peeled now
    vec4 color = lightFragment(srcFragment(), 1.0);
    gl_FragData[0].xy = vec2(-MAX_DEPTH, -MAX_DEPTH);
    if (fragDepth == nearestDepth)
    {
        gl_FragData[1].rgb += color.rgb * color.a * alphaMultiplier;
        gl_FragData[1].a = 1.0 - alphaMultiplier * (1.0 - color.a);
    }
    else
    {
        gl_FragData[2] += color;
    }
}
