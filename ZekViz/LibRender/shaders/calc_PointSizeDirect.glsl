
// Point size: the size in pixels given directly by a uniform.
#define QDL_CALC_POINT_SIZE_IMPL

uniform float u_pointSize;

void calcPointSize(vec4 position)
{
    // The clip-space position is not needed for a fixed size.
    gl_PointSize = u_pointSize;
}
