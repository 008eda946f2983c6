
// Fragment source: result fringes from a colour-legend texture, with undefined values.
// The texture's row at bottomT holds the defined colours along s, its row at topT the colour of
// undefined values (the t coordinates 0.95/8 and 1 - 0.05/8 of an image eight texels high).
// The colour legend that writes the texture uses the same two values and must stay in step.
uniform sampler2D u_texture2D;
varying vec2 v_texCoord;

const float topT = 0.993749976;
const float bottomT = 0.118749999;

vec4 srcFragment()
{
    vec2 t = v_texCoord;
    if (t.y > 0.119)
    {
        // The triangle interpolates towards an undefined vertex, which carries (0.5, topT).
        float deltaT = topT - bottomT;
        float splitT = bottomT + deltaT / 2.0;
        if (t.y < splitT)
        {
            // Keep the defined colour: back to the defined row along the line towards (0.5, topT).
            t.x = 0.5 + deltaT * (v_texCoord.x - 0.5) / (topT - v_texCoord.y);
            t.y = bottomT;
        }
        else
        {
            t = vec2(0.5, topT);
        }
    }

    vec4 texel = texture2D(u_texture2D, t);
    if (texel.a < 0.003)
    {
        // Marked invisible
        discard;
    }
    return texel;
}
