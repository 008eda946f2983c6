
// Fragment main: a vertical gradient from the bottom colour through the middle colour to the top
// colour.
uniform vec4 u_topColor;
uniform vec4 u_middleColor;
uniform vec4 u_bottomColor;
varying vec2 v_texCoord;

void main()
{
    float t = v_texCoord.y;
    if (t > 0.5)
    {
        gl_FragColor = u_middleColor + (u_topColor - u_middleColor) * 2.0 * (t - 0.5);
    }
    else
    {
        gl_FragColor = u_bottomColor + (u_middleColor - u_bottomColor) * 2.0 * t;
    }
}
