
// Clip distances: the signed distance of the vertex to each of up to twelve eye-space planes,
// for the fragment stage to discard against.
#define QDL_CALC_CLIP_DISTANCES_IMPL

#ifdef QDL_GLSL_OPENGL_ES
uniform mediump int u_clipPlaneCount;
#else
uniform int u_clipPlaneCount;
#endif
uniform vec4 u_ecClipPlanes[12];
varying float v_clipDist[12];

void calcClipDistances(vec4 ecPosition)
{
    // Written out plane by plane; slots at or above the count are left alone.
    if (u_clipPlaneCount > 0) v_clipDist[0] = dot(u_ecClipPlanes[0], ecPosition);
    if (u_clipPlaneCount > 1) v_clipDist[1] = dot(u_ecClipPlanes[1], ecPosition);
    if (u_clipPlaneCount > 2) v_clipDist[2] = dot(u_ecClipPlanes[2], ecPosition);
    if (u_clipPlaneCount > 3) v_clipDist[3] = dot(u_ecClipPlanes[3], ecPosition);
    if (u_clipPlaneCount > 4) v_clipDist[4] = dot(u_ecClipPlanes[4], ecPosition);
    if (u_clipPlaneCount > 5) v_clipDist[5] = dot(u_ecClipPlanes[5], ecPosition);
    if (u_clipPlaneCount > 6) v_clipDist[6] = dot(u_ecClipPlanes[6], ecPosition);
    if (u_clipPlaneCount > 7) v_clipDist[7] = dot(u_ecClipPlanes[7], ecPosition);
    if (u_clipPlaneCount > 8) v_clipDist[8] = dot(u_ecClipPlanes[8], ecPosition);
    if (u_clipPlaneCount > 9) v_clipDist[9] = dot(u_ecClipPlanes[9], ecPosition);
    if (u_clipPlaneCount > 10) v_clipDist[10] = dot(u_ecClipPlanes[10], ecPosition);
    if (u_clipPlaneCount > 11) v_clipDist[11] = dot(u_ecClipPlanes[11], ecPosition);
}
