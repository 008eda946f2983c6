
// Vertex main: one instance of a vector glyph placed by its transformation matrix, with a diffuse
// factor from the transformed normal; clip hook.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
uniform mat4 u_transformationMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
varying float v_diffuse;

void main()
{
    vec4 vertex = u_transformationMatrix * qdla_vertex;
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * vertex).xyz, 1.0));
#endif
    gl_Position = qdlu_modelViewProjectionMatrix * vertex;

    // The upper-left 3x3 of the transformation, column by column
    mat3 rotation = mat3(u_transformationMatrix[0].xyz, u_transformationMatrix[1].xyz, u_transformationMatrix[2].xyz);
    v_diffuse = abs(normalize(qdlu_normalMatrix * rotation * qdla_normal).z);
}
