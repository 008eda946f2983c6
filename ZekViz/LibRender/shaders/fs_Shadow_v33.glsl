#version 330
// Fragment main: the lit colour in shadow, the shadow factor from nine lookups in a shadow map
// (percentage-closer filtering over 3 x 3 texels); 1 outside the map.
uniform sampler2DShadow u_shadowMap;
in vec4 v_shadowCoord;
out vec4 o_fragColor;

vec4 srcFragment();
vec4 lightFragment(vec4 srcFragColor, float shadowFactor);

void main()
{
    // Lowered a little against self-shadowing
    vec4 c = v_shadowCoord;
    c.z -= 0.0005;

    float sum = 0.0;
    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, -1));
    sum += textureProjOffset(u_shadowMap, c, ivec2(1, -1));
    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, 1));
    sum += textureProjOffset(u_shadowMap, c, ivec2(1, 1));
    sum += textureProjOffset(u_shadowMap, c, ivec2(0, 0));
    sum += textureProjOffset(u_shadowMap, c, ivec2(1, 0));
    sum += textureProjOffset(u_shadowMap, c, ivec2(0, 1));
    sum += textureProjOffset(u_shadowMap, c, ivec2(-1, 0));
    sum += textureProjOffset(u_shadowMap, c, ivec2(0, -1));
    float shadowFactor = 0.111111 * sum;

    vec2 p = c.xy / c.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0)
    {
        shadowFactor = 1.0;
    }

    o_fragColor = lightFragment(srcFragment(), shadowFactor);
}
