
// Fragment source: image textures draped over the fringe colour. Each image covers a world
// rectangle (x0, y0, x1, y1) after its matrix; the first image that covers the point is mixed into
// the fringe texel (a plain lookup, without the handling of undefined values).
#define MAX_NUM_TEXTURES 15

uniform sampler2D u_texture2D;
uniform int u_textureCount;
uniform sampler2D u_multiTexture2D[MAX_NUM_TEXTURES];
uniform vec4 u_textureWC[MAX_NUM_TEXTURES];
uniform mat4 u_textureMat[MAX_NUM_TEXTURES];
uniform float u_textureMixFactor;
varying vec2 v_texCoord;
varying vec2 v_worldPos2d;

vec4 multiTextureFringesTexel(int index, vec2 tc)
{
    // Sampler arrays take constant indices only.
    if (index == 0) return texture2D(u_multiTexture2D[0], tc);
    else if (index == 1) return texture2D(u_multiTexture2D[1], tc);
    else if (index == 2) return texture2D(u_multiTexture2D[2], tc);
    else if (index == 3) return texture2D(u_multiTexture2D[3], tc);
    else if (index == 4) return texture2D(u_multiTexture2D[4], tc);
    else if (index == 5) return texture2D(u_multiTexture2D[5], tc);
    else if (index == 6) return texture2D(u_multiTexture2D[6], tc);
    else if (index == 7) return texture2D(u_multiTexture2D[7], tc);
    else if (index == 8) return texture2D(u_multiTexture2D[8], tc);
    else if (index == 9) return texture2D(u_multiTexture2D[9], tc);
    else if (index == 10) return texture2D(u_multiTexture2D[10], tc);
    else if (index == 11) return texture2D(u_multiTexture2D[11], tc);
    else if (index == 12) return texture2D(u_multiTexture2D[12], tc);
    else if (index == 13) return texture2D(u_multiTexture2D[13], tc);
    else if (index == 14) return texture2D(u_multiTexture2D[14], tc);
    return vec4(0.0);
}

vec4 srcFragment()
{
    vec4 fringeColor = texture2D(u_texture2D, v_texCoord);

    for (int i = 0; i < MAX_NUM_TEXTURES; i++)
    {
        if (i >= u_textureCount) break;

        vec4 p = u_textureMat[i] * vec4(v_worldPos2d, 0.0, 1.0);
        vec4 wc = u_textureWC[i];
        vec2 tc = vec2((p.x - wc.x) / (wc.z - wc.x), (p.y - wc.y) / (wc.w - wc.y));
        if (tc.x >= 0.0 && tc.x <= 1.0 && tc.y >= 0.0 && tc.y <= 1.0)
        {
            vec4 texel = multiTextureFringesTexel(i, tc);
            return vec4(mix(fringeColor, texel, u_textureMixFactor).rgb, 1.0);
        }
    }

    return fringeColor;
}
