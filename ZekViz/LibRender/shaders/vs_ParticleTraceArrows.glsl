
// Vertex main: particle trace arrows, each vertex moved out from the trace's centre line in eye
// space by the line radius; clip hook. The model-view-projection matrix is declared and not read.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat4 qdlu_projectionMatrix;
uniform mat3 qdlu_normalMatrix;
uniform float u_lineRadius;
attribute vec4 qdla_vertex;
attribute vec2 qdla_texCoord;
attribute vec3 a_fwdVector;
attribute vec2 a_circleFactors;
varying vec3 v_ecPosition;
varying vec2 v_texCoord;
varying vec2 v_circleFactors;

void main()
{
    // Out from the centre line across the trace and along it, by the circle factors
    vec4 e = qdlu_modelViewMatrix * qdla_vertex;
    vec3 f = qdlu_normalMatrix * a_fwdVector;
    vec3 side = normalize(cross(f, e.xyz));
    e.xyz += u_lineRadius * (a_circleFactors.x * side + a_circleFactors.y * f);

    v_ecPosition = e.xyz;
    v_texCoord = qdla_texCoord;
    v_circleFactors = a_circleFactors;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4(v_ecPosition, 1.0));
#endif
    gl_Position = qdlu_projectionMatrix * e;
}
