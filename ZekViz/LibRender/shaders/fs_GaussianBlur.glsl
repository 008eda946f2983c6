
//!QDL_BEGIN_EXTENSION_SECTION
#if defined(USE_TEXTURE_RECT)
#extension GL_ARB_texture_rectangle : enable
#endif
//!QDL_END_EXTENSION_SECTION

// Fragment main: one direction of a separable Gaussian blur. A text added before this one
// defines VERTICAL_BLUR or HORIZONTAL_BLUR, KERNEL_SIZE (an odd number written as a float) and,
// for a rectangle texture sampled one texel a step around the fragment, USE_TEXTURE_RECT; that
// define must stand in an extension section, so that it reaches the header before the section
// above. A 2D texture is sampled around the texture coordinate in steps of u_blurSize.
uniform float u_sigma;
#if defined(USE_TEXTURE_RECT)
uniform sampler2DRect u_blurSampler;
#else
uniform sampler2D u_blurSampler;
uniform float u_blurSize;
varying vec2 v_texCoord;
#endif

const float pi = 3.14159265;
const float numBlurPixelsPerSide = (KERNEL_SIZE - 1.0) / 2.0;

#if defined(VERTICAL_BLUR)
const vec2 blurMultiplyVec = vec2(0.0, 1.0);
#elif defined(HORIZONTAL_BLUR)
const vec2 blurMultiplyVec = vec2(1.0, 0.0);
#endif

#if defined(USE_TEXTURE_RECT)
vec4 blurSample(vec2 steps)
{
    return texture2DRect(u_blurSampler, gl_FragCoord.xy + steps);
}
#else
vec4 blurSample(vec2 steps)
{
    return texture2D(u_blurSampler, v_texCoord + steps * u_blurSize);
}
#endif

void main()
{
    // Incremental Gaussian: x is the weight, y and z the factors that step it to the next sample
    vec3 incrementalGaussian;
    incrementalGaussian.x = 1.0 / (sqrt(2.0 * pi) * u_sigma);
    incrementalGaussian.y = exp(-0.5 / (u_sigma * u_sigma));
    incrementalGaussian.z = incrementalGaussian.y * incrementalGaussian.y;

    vec4 avgValue = blurSample(vec2(0.0, 0.0)) * incrementalGaussian.x;
    float coefficientSum = incrementalGaussian.x;
    incrementalGaussian.xy *= incrementalGaussian.yz;

    for (float i = 1.0; i <= numBlurPixelsPerSide; i++)
    {
        avgValue += blurSample(-i * blurMultiplyVec) * incrementalGaussian.x;
        avgValue += blurSample(i * blurMultiplyVec) * incrementalGaussian.x;
        coefficientSum += 2.0 * incrementalGaussian.x;
        incrementalGaussian.xy *= incrementalGaussian.yz;
    }

    gl_FragColor = avgValue / coefficientSum;
}
