
// Shadow coordinate: the vertex seen from the light, for the shadow map lookup.
#define QDL_CALC_SHADOW_COORD_IMPL

uniform mat4 qdlu_modelViewMatrix;
uniform mat4 u_lightViewProjectionMatrix;
attribute vec4 qdla_vertex;
varying vec4 v_shadowCoord;

void calcShadowCoord()
{
    // The light matrix carries the inverse camera, so the part's own transformations are included.
    v_shadowCoord = u_lightViewProjectionMatrix * qdlu_modelViewMatrix * qdla_vertex;
}
