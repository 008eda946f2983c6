
// Lighting: none, the source colour unchanged.
vec4 lightFragment(vec4 srcFragColor, float shadowFactor)
{
    return srcFragColor;
}
