
// Vertex main: a glyph placed by its transformation matrix and scaled about its centre so that it
// keeps a fixed size in pixels, with a diffuse factor from the transformed normal; clip hook on
// the unscaled glyph.
uniform mat4 qdlu_modelViewProjectionMatrix;
uniform mat4 qdlu_modelViewMatrix;
uniform mat3 qdlu_normalMatrix;
uniform float qdlu_pixelHeightAtUnitDistance;
uniform mat4 u_transformationMatrix;
attribute vec4 qdla_vertex;
attribute vec3 qdla_normal;
varying float v_diffuse;

void main()
{
#ifdef QDL_CALC_CLIP_DISTANCES_IMPL
    calcClipDistances(vec4((qdlu_modelViewMatrix * u_transformationMatrix * qdla_vertex).xyz, 1.0));
#endif
    vec4 centre = qdlu_modelViewProjectionMatrix * u_transformationMatrix * vec4(0.0, 0.0, 0.0, 1.0);
    float s = qdlu_pixelHeightAtUnitDistance * centre.w;
    gl_Position = qdlu_modelViewProjectionMatrix * u_transformationMatrix * vec4(qdla_vertex.xyz * s, qdla_vertex.w);

    // The upper-left 3x3 of the transformation, column by column
    mat3 rotation = mat3(u_transformationMatrix[0].xyz, u_transformationMatrix[1].xyz, u_transformationMatrix[2].xyz);
    v_diffuse = abs(normalize(qdlu_normalMatrix * rotation * qdla_normal).z);
}
