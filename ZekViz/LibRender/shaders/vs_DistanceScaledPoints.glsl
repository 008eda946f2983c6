
// Vertex main: points that keep their radius in world units; w of the clip position is 1 in
// orthographic views and the eye distance in perspective views. Clip hook.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform float qdlu_pixelHeightAtUnitDistance;
uniform float u_pointRadius;
attribute vec4 qdla_vertex;
attribute vec2 qdla_texCoord;
varying vec3 v_ecPosition;
varying vec2 v_texCoord;

void main()
{
    v_ecPosition = (qdlu_modelViewMatrix * qdla_vertex).xyz;
    v_texCoord = qdla_texCoord;
    vec4 pos = qdlu_modelViewProjectionMatrix * qdla_vertex;
    gl_Position = pos;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
    gl_PointSize = 2.0 * u_pointRadius / (qdlu_pixelHeightAtUnitDistance * pos.w);
}
