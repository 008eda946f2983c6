// Fragment main: a halo around the highlighted objects, strongest at the edge of the blurred
// highlight mask: alpha a up to 0.5 gives 2a, above it 4(1 - a).
uniform vec3 u_highlightColor;
uniform sampler2D u_texture2D;
varying vec2 v_texCoord;

void main()
{
    float a = texture2D(u_texture2D, v_texCoord).a;
    float inner = step(a, 0.5);
    a = inner * 2.0 * a + (1.0 - inner) * 4.0 * (1.0 - a);
    gl_FragColor = vec4(u_highlightColor, a);
}
