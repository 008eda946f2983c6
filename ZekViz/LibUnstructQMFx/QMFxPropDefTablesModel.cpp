// Property definitions of the part, particle-trace, result, selection and viewer classes.
// One static entry per property, registered in its class's table at load time. Entry
// arguments: index within the class, name, value type, default text, legal values,
// description, hidden flag.

#include "QMFxPropClassDefs.h"
#include "qdlVariant.h"

// ------------------------------------------------------------------------------------------------
// "part_settings"
// ------------------------------------------------------------------------------------------------

const char* const QMFxPartSettingsPropClassDef::sm_classType = "part_settings";
// The two context keys are the link between these settings and their part. Nothing in a definition
// record can mark a key as required, so this text is where the schema says that they matter.
const char* const QMFxPartSettingsPropClassDef::sm_classDescription =
    "Visual settings for the part identified by the context_geometry_index and "
    "context_part_id properties.";
// Starts out all null, since static storage is zeroed before any constructor runs; the entries can
// then fill their slots whatever the order in which source files are initialised. The table must
// stay in one source file with its entries: a reference to the table is what makes a linker take
// this object from a static library, and the entries come along with it.
const QMFxPropDef* QMFxPartSettingsPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

// Nothing refers to the entries by name. Each works through its constructor, which stores the
// entry's own address in the table, so they have to be static objects that live as long as the
// table is read.
typedef QMFxPropDefEntry<QMFxPartSettingsPropClassDef> PartSettingsEntry;

// Indices run from 0 to 26 for the 27 slots declared in the header. A new property would take
// index 27 and needs the count raised to 28; otherwise registerPropDef reports the index and drops
// the entry, and looking up its name gives null. A reused index silently replaces the earlier
// entry.
const PartSettingsEntry part_settings_context_geometry_index(
    0, "context_geometry_index", qdl::Variant::UINT, "", "",
    "Context: Part geometry Index", false);
// INT, while the geometry index above is UINT. A value must carry the listed type code, so the two
// are not interchangeable.
const PartSettingsEntry part_settings_context_part_id(
    1, "context_part_id", qdl::Variant::INT, "", "",
    "Context: Part Id", false);
// The default is text for the documentation. Registration and lookup do not put it into a property
// set, so a key left out stays absent there.
const PartSettingsEntry part_settings_visible(
    2, "visible", qdl::Variant::BOOL, "true", "",
    "If true, part is visible", false);
// The allowed values are one text joined from two literals, so the comma and space that end the
// first are needed. Without them the last two names would fuse into hidden_line_removednone and
// neither would be a legal value.
const PartSettingsEntry part_settings_draw_style(
    3, "draw_style", qdl::Variant::STRING, "surface",
    "surface, surface_mesh, surface_outline_mesh, line, point, outline, hidden_line_removed, "
    "none",
    "Draw style for the part", false);
// The empty default means that none is documented, not that a colour may be empty.
const PartSettingsEntry part_settings_color(
    4, "color", qdl::Variant::COLOR3F, "", "",
    "Part color", false);
// A record has no field for a range, so 0.0 to 1.0 is described but not expressed as a rule: a
// FLOAT of 1.5 fits this definition too.
const PartSettingsEntry part_settings_opacity(
    5, "opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the part. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const PartSettingsEntry part_settings_specular_intensity(
    6, "specular_intensity", qdl::Variant::FLOAT, "0.5", "",
    "Specular intensity of the part.", false);
const PartSettingsEntry part_settings_lighting(
    7, "lighting", qdl::Variant::BOOL, "true", "",
    "Lighting of the part. If false the part will be have a uniform color independent of the "
    "angle of the surface in relation to the viewing angle.", false);
const PartSettingsEntry part_settings_smooth_shading(
    8, "smooth_shading", qdl::Variant::BOOL, "false", "",
    "Smooth shading", false);
// Unsigned, so a negative width cannot be stored, but 0 still fits the type.
const PartSettingsEntry part_settings_line_width(
    9, "line_width", qdl::Variant::UINT, "1", "",
    "Line width", false);
const PartSettingsEntry part_settings_point_size(
    10, "point_size", qdl::Variant::UINT, "1", "",
    "Point size", false);
// A switch per part for a result chosen elsewhere: fringes_result_id in result_selection names the
// scalar, and this flag decides whether the part shows it. The vector and displacement flags below
// divide the work in the same way.
const PartSettingsEntry part_settings_fringes_visible(
    11, "fringes_visible", qdl::Variant::BOOL, "true", "",
    "If true, the current fringes (specified in the result_selection block) will be shown on "
    "this part", false);
const PartSettingsEntry part_settings_contour_lines_visible(
    12, "contour_lines_visible", qdl::Variant::BOOL, "true", "",
    "Show contour lines", false);
const PartSettingsEntry part_settings_vectors_visible(
    13, "vectors_visible", qdl::Variant::BOOL, "true", "",
    "If true, the current vector results (specified in the result_selection block) will be "
    "shown on this part", false);
// Documented as false, unlike the three flags before it, so by default a displacement chosen in
// result_selection leaves the part as it is until this is turned on.
const PartSettingsEntry part_settings_displacement_visible(
    14, "displacement_visible", qdl::Variant::BOOL, "false", "",
    "If true, the current displacement result (specified in the result_selection block) will "
    "be used on this part", false);
const PartSettingsEntry part_settings_eye_lift_factor(
    15, "eye_lift_factor", qdl::Variant::FLOAT, "0.0f", "",
    "Eye lift factor. Will move the part slightly towards (if positive) or away (if "
    "negative) from the eye/camera.", false);
// Descriptions are HTML-ready, so the angle brackets are written as entities; raw ones would be
// read as a tag and the placeholder would vanish from the page. A texture named Wood is looked for
// as PartTexture_Wood.raw or PartTexture_Wood.jpg.
const PartSettingsEntry part_settings_texture_image_name(
    16, "texture_image_name", qdl::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the QMFx file must be "
    "'PartTexture_&lt;TextureName&gt;.{raw|jpg}'", false);
const PartSettingsEntry part_settings_texture_environment_mapping(
    17, "texture_environment_mapping", qdl::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used", false);
const PartSettingsEntry part_settings_texture_repeat_factor(
    18, "texture_repeat_factor", qdl::Variant::FLOAT, "4.0", "",
    "Number of times the texture should be repeated on the face of the object", false);
const PartSettingsEntry part_settings_texture_auto_image_scale(
    19, "texture_auto_image_scale", qdl::Variant::BOOL, "true", "",
    "If true, the image is scaled so the whole image is shown on the part. If false, the "
    "image aspect is used (which might introduce cropping)", false);
// The product is taken per colour component: a texel of 0.5 on a part colour of 0.8 gives 0.4. A
// white part therefore leaves the texture unchanged, and a black one hides it.
const PartSettingsEntry part_settings_texture_modulate(
    20, "texture_modulate", qdl::Variant::BOOL, "false", "",
    "If true, the resulting color of each fragment is the multiplication of the texture "
    "texel and the part color. If false, the part color is ignored.", false);
const PartSettingsEntry part_settings_texture_filter_nearest(
    21, "texture_filter_nearest", qdl::Variant::BOOL, "false", "",
    "If true, a nearest filter is used for the texture sampler. This gives a texture where "
    "you can see sharp edges around the pixels. No resampling of the texture.", false);
const PartSettingsEntry part_settings_element_set_filtering_enabled(
    22, "element_set_filtering_enabled", qdl::Variant::BOOL, "true", "",
    "If true, the part is included in element sets setup", false);
// This and the next three entries are hidden, which keeps them out of the HTML documentation only.
// They still take up slots, are found by name and count in validation; removing them would turn
// their keys into unknown ones in sets that carry them.
const PartSettingsEntry part_settings_contour_lines_type(
    23, "contour_lines_type", qdl::Variant::INT, "0", "",
    "Contour lines type", true);
const PartSettingsEntry part_settings_contour_lines_color_by_scalar(
    24, "contour_lines_color_by_scalar", qdl::Variant::BOOL, "false", "",
    "Color by scalar", true);
// INT here, while line_width above and contour_lines_width of the scalar settings are UINT. Code
// that copies a width from one to another has to convert the value's type as well.
const PartSettingsEntry part_settings_contour_lines_line_width(
    25, "contour_lines_line_width", qdl::Variant::INT, "1", "",
    "Contour lines line width", true);
const PartSettingsEntry part_settings_contour_lines_single_color(
    26, "contour_lines_single_color", qdl::Variant::COLOR3F, "", "",
    "Contour lines color", true);

} // namespace

// ------------------------------------------------------------------------------------------------
// "particle_trace_group"
// ------------------------------------------------------------------------------------------------

const char* const QMFxParticleTraceGroupPropClassDef::sm_classType = "particle_trace_group";
// The text goes into HTML as it is, so the line break tag must not be escaped. The need for a seed
// point and a vector field stands only in these words, as the records have no flag for required
// properties.
const char* const QMFxParticleTraceGroupPropClassDef::sm_classDescription =
    "This group defines a group of particle traces sharing the same settings. You have to "
    "specify at least one seed_points and the vector field to compute from in the "
    "vector_result_id property.<br>The property set can have many particle trace groups.";
// One table serves any number of groups, because it describes the keys of a group and not their
// values.
const QMFxPropDef* QMFxParticleTraceGroupPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxParticleTraceGroupPropClassDef> ParticleTraceGroupEntry;

// Variable names carry the class as a prefix because keys repeat between classes: visible is index
// 0 here and index 2 in the part settings. All unnamed namespaces of a source file are one and the
// same, so two entries both called visible would clash.
const ParticleTraceGroupEntry particle_trace_group_visible(
    0, "visible", qdl::Variant::BOOL, "", "",
    "If true, the traces in the group are visible", false);
const ParticleTraceGroupEntry particle_trace_group_vector_result_id(
    1, "vector_result_id", qdl::Variant::INT, "", "",
    "Result id of vector result to compute the particle trace on", false);
const ParticleTraceGroupEntry particle_trace_group_map_scalar_result_id(
    2, "map_scalar_result_id", qdl::Variant::INT, "", "",
    "Result id of scalar result to map onto the trace", false);
// ARRAY says nothing about the elements, and the record has no field for their type. That they
// must be points is known from the description alone.
const ParticleTraceGroupEntry particle_trace_group_seed_points(
    3, "seed_points", qdl::Variant::ARRAY, "", "",
    "Array of seed points defining the traces", false);
// The list is non-empty while the default is empty: a value has to be one of the five styles, but
// none of them is documented as the one used when the key is absent.
const ParticleTraceGroupEntry particle_trace_group_visualization_style(
    4, "visualization_style", qdl::Variant::STRING, "", "cylinders, spheres, ribbons, comets, lines",
    "Visualization style of the traces", false);
const ParticleTraceGroupEntry particle_trace_group_single_color(
    5, "single_color", qdl::Variant::COLOR3F, "", "",
    "Color of the particle traces if no scalar is shown", false);
const ParticleTraceGroupEntry particle_trace_group_radius_scale_mode(
    6, "radius_scale_mode", qdl::Variant::STRING, "", "absolute, relative",
    "Scale mode for the radius of the trace", false);
// Has to be read together with radius_scale_mode, since the same number means different sizes in
// absolute and relative mode. Each definition covers one key and cannot express that link.
const ParticleTraceGroupEntry particle_trace_group_radius_scale_factor(
    7, "radius_scale_factor", qdl::Variant::DOUBLE, "", "",
    "Scale factor for the radius of the trace", false);
// DOUBLE although it counts objects, so eight spheres are stored as 8.0; an INT of 8 carries
// another type code.
const ParticleTraceGroupEntry particle_trace_group_point_sampling_num_pulses(
    8, "point_sampling_num_pulses", qdl::Variant::DOUBLE, "", "",
    "Number of spheres or comets to draw", false);
// Names are compared letter for letter, so the key has to stay cometh_length as it stands. With
// any other spelling here, sets that carry this key would no longer match a definition.
const ParticleTraceGroupEntry particle_trace_group_cometh_length(
    9, "cometh_length", qdl::Variant::DOUBLE, "", "",
    "Length of the comet", false);
const ParticleTraceGroupEntry particle_trace_group_ribbon_relative_width(
    10, "ribbon_relative_width", qdl::Variant::DOUBLE, "", "",
    "Width of the ribbon relative to the current scaling", false);
const ParticleTraceGroupEntry particle_trace_group_ribbon_relative_thickness(
    11, "ribbon_relative_thickness", qdl::Variant::DOUBLE, "", "",
    "Thickness of the ribbon relative to the current scaling", false);
const ParticleTraceGroupEntry particle_trace_group_arrow_length(
    12, "arrow_length", qdl::Variant::DOUBLE, "", "",
    "Length of the arrow", false);
// The index is a slot number and no more. Lookup compares names, so the position of id among the
// other properties has no effect on which definition is found.
const ParticleTraceGroupEntry particle_trace_group_id(
    13, "id", qdl::Variant::INT, "", "",
    "Id of the particle trace group", false);
const ParticleTraceGroupEntry particle_trace_group_show_fringes(
    14, "show_fringes", qdl::Variant::BOOL, "", "",
    "If true, fringes result are shown on the trace(s)", false);
const ParticleTraceGroupEntry particle_trace_group_description(
    15, "description", qdl::Variant::STRING, "", "",
    "Description of the particle trace group", false);
// Independent of trace_backward: with both at their documented true, one seed point is traced in
// both directions. The definitions also accept false for both.
const ParticleTraceGroupEntry particle_trace_group_trace_forward(
    16, "trace_forward", qdl::Variant::BOOL, "true", "",
    "Trace forward from the trace point", false);
const ParticleTraceGroupEntry particle_trace_group_trace_backward(
    17, "trace_backward", qdl::Variant::BOOL, "true", "",
    "Trace backward from the trace point", false);
// Index 18 fills the last of the 19 slots declared for this class.
const ParticleTraceGroupEntry particle_trace_group_ignore_clipping(
    18, "ignore_clipping", qdl::Variant::BOOL, "false", "",
    "If true, traces in the group will ignore clipping", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "result_selection"
// ------------------------------------------------------------------------------------------------

const char* const QMFxResultSelectionPropClassDef::sm_classType = "result_selection";
// The limit of one group is stated only in this text. Validation looks at the keys of a single set
// and has no view of how many sets of this class there are.
const char* const QMFxResultSelectionPropClassDef::sm_classDescription =
    "Specify which results (scalars, vectors, displacments, etc) to show on the model. Only "
    "one result_selection group is supported in one property set.";
const QMFxPropDef* QMFxResultSelectionPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxResultSelectionPropClassDef> ResultSelectionEntry;

const ResultSelectionEntry result_selection_fringes_result_id(
    0, "fringes_result_id", qdl::Variant::INT, "", "",
    "Result id of the scalar result used for fringes (filled contours)", false);
const ResultSelectionEntry result_selection_contour_lines_result_id(
    1, "contour_lines_result_id", qdl::Variant::INT, "", "",
    "Result id of the scalar result used for contour lines", false);
// ARRAY where the fringes, contour lines and displacements take a single INT, so even one vector
// result has to be wrapped: result 7 is given as an array holding 7, not as the INT 7.
const ResultSelectionEntry result_selection_vector_result_ids(
    2, "vector_result_ids", qdl::Variant::ARRAY, "", "",
    "Array of result id(s) of the vector results to use", false);
const ResultSelectionEntry result_selection_displacement_result_id(
    3, "displacement_result_id", qdl::Variant::INT, "", "",
    "Result id of the displacements result to use", false);
// A flag and not an id, as is visibility_result below: the set can turn the result on or off but
// cannot choose among several.
const ResultSelectionEntry result_selection_transformation_result(
    4, "transformation_result", qdl::Variant::BOOL, "", "",
    "If true, transformation result should be used", false);
const ResultSelectionEntry result_selection_visibility_result(
    5, "visibility_result", qdl::Variant::BOOL, "", "",
    "If true, the visibility result should be used", false);
// Each string holds three ids in the order result, model, part: '12,1,5' shows result 12 as
// fringes on part 5 of model 1. The order matters, since nothing in the string labels the numbers,
// and the definition only asks for an ARRAY.
const ResultSelectionEntry result_selection_per_part_fringes_result_ids(
    6, "per_part_fringes_result_ids", qdl::Variant::ARRAY, "", "",
    "Array with strings describing the part fringes result id map: "
    "'RES_ID,FEM_MODEL_ID,PART_ID'", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "scalar_settings"
// ------------------------------------------------------------------------------------------------

const char* const QMFxScalarSettingsPropClassDef::sm_classType = "scalar_settings";
// The two escaped bytes are a no-break space in UTF-8, the only characters outside ASCII among
// these texts, so output must treat the description as UTF-8. Closing the literal after them ends
// the hex escape, which would otherwise go on through any following hex digit, for instance if the
// next word began with A to F.
const char* const QMFxScalarSettingsPropClassDef::sm_classDescription =
    "Settings for the scalar result with the result id specified in the context_result_id "
    "property.\xC2\xA0" "This group is used to apply scalar filtering and control if the scalar should "
    "be node averaged or not.";
const QMFxPropDef* QMFxScalarSettingsPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxScalarSettingsPropClassDef> ScalarSettingsEntry;

// The vector settings have the same key at the same index. The class parameter of the entry type
// decides which table gets the record, so the two never meet.
const ScalarSettingsEntry scalar_settings_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
// Forms a range with filter_max, but each bound is a definition of its own and their order is not
// expressed: a minimum of 10 with a maximum of 5 fits both.
const ScalarSettingsEntry scalar_settings_filter_min(
    1, "filter_min", qdl::Variant::DOUBLE, "", "",
    "Scalar filtering minimum visible value", false);
const ScalarSettingsEntry scalar_settings_filter_max(
    2, "filter_max", qdl::Variant::DOUBLE, "", "",
    "Scalar filtering maximum visible value", false);
const ScalarSettingsEntry scalar_settings_node_average(
    3, "node_average", qdl::Variant::BOOL, "false", "",
    "If true, node averaged results should be shown", false);
// The three values are texts, so switching the automatic range off takes the STRING off; a BOOL
// false has the wrong type.
const ScalarSettingsEntry scalar_settings_auto_range_mode(
    4, "auto_range_mode", qdl::Variant::STRING, "", "off, all_items, visible_items",
    "Determines if and how the scalar range is automatically computed", false);
const ScalarSettingsEntry scalar_settings_num_contour_levels(
    5, "num_contour_levels", qdl::Variant::UINT, "", "",
    "Number of contour levels", false);
const ScalarSettingsEntry scalar_settings_contour_lines_width(
    6, "contour_lines_width", qdl::Variant::UINT, "1", "",
    "Contour lines line width", false);
// The part settings hold a similar choice as the BOOL contour_lines_color_by_scalar. Here it is a
// STRING with two legal values, so true or false cannot be carried over unchanged.
const ScalarSettingsEntry scalar_settings_contour_lines_mode(
    7, "contour_lines_mode", qdl::Variant::STRING, "", "single, color_by_scalar",
    "Contour lines color mode", false);
const ScalarSettingsEntry scalar_settings_contour_lines_single_color(
    8, "contour_lines_single_color", qdl::Variant::COLOR3F, "", "",
    "Contour lines single color", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "set_selection"
// ------------------------------------------------------------------------------------------------

const char* const QMFxSetSelectionPropClassDef::sm_classType = "set_selection";
const char* const QMFxSetSelectionPropClassDef::sm_classDescription =
    "Specify which sets are visible. Only one set group is supported in one property set.";
const QMFxPropDef* QMFxSetSelectionPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxSetSelectionPropClassDef> SetSelectionEntry;

// Holds ids and not positions, and the definition cannot tell whether a set with a given id
// exists.
const SetSelectionEntry set_selection_visible_set_ids(
    0, "visible_set_ids", qdl::Variant::ARRAY, "", "",
    "Array of the visible set ids", false);
// Inverts the selection made by visible_set_ids: if that names set 2 alone, true shows what lies
// outside set 2.
const SetSelectionEntry set_selection_show_complement(
    1, "show_complement", qdl::Variant::BOOL, "", "",
    "If true, show complement of visible sets", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "state_selection"
// ------------------------------------------------------------------------------------------------

const char* const QMFxStateSelectionPropClassDef::sm_classType = "state_selection";
// Describes two ways to animate that share one property set: a list of states, or one state with a
// number of frames. The definitions do not exclude mixing them.
const char* const QMFxStateSelectionPropClassDef::sm_classDescription =
    "Use this group to specify the animation setup of the file. For state/transient "
    "animations, specify an array of state ids. The order of the array will define the "
    "animation frames. For mode shape animation, specify the number of frames with the "
    "num_mode_shape_frames property.";
const QMFxPropDef* QMFxStateSelectionPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxStateSelectionPropClassDef> StateSelectionEntry;

// The array order is the playing order and need not be ascending: 3, 1, 2 starts with state 3.
// Sorting the ids would change the animation.
const StateSelectionEntry state_selection_state_ids(
    0, "state_ids", qdl::Variant::ARRAY, "", "",
    "Array of ids of the states to use for an animation.", false);
// Depends on two other settings: a displacement result and exactly one entry in state_ids. Neither
// condition can be expressed in the record, so it is left to the description.
const StateSelectionEntry state_selection_num_mode_shape_frames(
    1, "num_mode_shape_frames", qdl::Variant::INT, "0", "",
    "Number of mode shape animation frames. Requires displacements and a single state id "
    "specified.", false);
// No default is documented for this or the three properties that follow it by theme, so a set that
// relies on a certain type has to name it.
const StateSelectionEntry state_selection_mode_shape_animation_type(
    2, "mode_shape_animation_type", qdl::Variant::STRING, "", "quarter, half, full",
    "Mode shape animation type", false);
const StateSelectionEntry state_selection_mode_shape_interpolation_type(
    3, "mode_shape_interpolation_type", qdl::Variant::STRING, "", "linear, sine",
    "Mode shape interpolation type", false);
const StateSelectionEntry state_selection_mode_shape_interpolate_scalars(
    4, "mode_shape_interpolate_scalars", qdl::Variant::BOOL, "", "",
    "Mode shape. Interpolate scalars.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "vector_settings"
// ------------------------------------------------------------------------------------------------

const char* const QMFxVectorSettingsPropClassDef::sm_classType = "vector_settings";
const char* const QMFxVectorSettingsPropClassDef::sm_classDescription =
    "Settings for the vector result with the result id specified in the context_result_id "
    "property.";
const QMFxPropDef* QMFxVectorSettingsPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxVectorSettingsPropClassDef> VectorSettingsEntry;

const VectorSettingsEntry vector_settings_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of vector result that these settings apply to", false);
// Gives scale_factor below its meaning, so a change of mode usually calls for a new factor as
// well.
const VectorSettingsEntry vector_settings_scale_mode(
    1, "scale_mode", qdl::Variant::STRING, "", "absolute, relative",
    "Scale mode for vector scaling", false);
const VectorSettingsEntry vector_settings_scale_factor(
    2, "scale_factor", qdl::Variant::DOUBLE, "", "",
    "Scale factor", false);
// With single, the colour comes from single_color; with color_by_fringes that property has no part
// in it, though it may stay in the set.
const VectorSettingsEntry vector_settings_color_mode(
    3, "color_mode", qdl::Variant::STRING, "", "single, color_by_fringes",
    "Coloring mode for vectors", false);
const VectorSettingsEntry vector_settings_single_color(
    4, "single_color", qdl::Variant::COLOR3F, "", "",
    "Color to use when color mode is set to single", false);
const VectorSettingsEntry vector_settings_clamp_min_length(
    5, "clamp_min_length", qdl::Variant::DOUBLE, "", "",
    "Minimum length of the (non-zero) vectors. All vectors shorter than this value will be "
    "set to the given length.", false);
const VectorSettingsEntry vector_settings_clamp_max_length(
    6, "clamp_max_length", qdl::Variant::DOUBLE, "", "",
    "Maximum length of the vectors. All vectors longer than this value will be set to the "
    "given length.", false);
// Filtering, unlike clamping, leaves the length alone and decides only whether the vector is
// drawn: with a minimum of 2, one of length 0.5 disappears.
const VectorSettingsEntry vector_settings_filter_min_length(
    7, "filter_min_length", qdl::Variant::DOUBLE, "", "",
    "Required minimum length of the vector in order to be drawn", false);
const VectorSettingsEntry vector_settings_filter_max_length(
    8, "filter_max_length", qdl::Variant::DOUBLE, "", "",
    "Required maximum length of the vector in order to be drawn", false);
// The default stands in the description and the default text is empty, so defaultValue() gives
// nothing here; the same holds for the two head sizes below. For a vector of length 4 the defaults
// come to a shaft radius of 0.1, a head radius of 0.34 and a head length of 1.
const VectorSettingsEntry vector_settings_arrow_shaft_relative_radius(
    9, "arrow_shaft_relative_radius", qdl::Variant::DOUBLE, "", "",
    "Radius of the vector arrow shaft as a fraction of the vector length. Default 0.025.", false);
const VectorSettingsEntry vector_settings_arrow_head_relative_radius(
    10, "arrow_head_relative_radius", qdl::Variant::DOUBLE, "", "",
    "Radius of the vector arrow head relative to the vector length. Default 0.085.", false);
const VectorSettingsEntry vector_settings_arrow_head_relative_length(
    11, "arrow_head_relative_length", qdl::Variant::DOUBLE, "", "",
    "Length of the vector arrow head relative to the vector length. Default 0.25.", false);
// Matters for parts that are moved or rotated: the vectors turn with the part when this is true
// and keep their world direction when it is false.
const VectorSettingsEntry vector_settings_local_coordinates(
    12, "local_coordinates", qdl::Variant::BOOL, "true", "",
    "If true, the vectors are defined in local coordinates and will be transformed with the "
    "part. If false, they are in world coordinates", false);
const VectorSettingsEntry vector_settings_show_on_referenced_nodes_only(
    13, "show_on_referenced_nodes_only", qdl::Variant::BOOL, "true", "",
    "If true, the vectors are only shown on the nodes referenced by the display model. If "
    "false, all vectors are shown including interior ones", false);
// INT, though the two drawing limits below are UINT, so a negative width fits the type.
const VectorSettingsEntry vector_settings_simple_vector_line_width(
    14, "simple_vector_line_width", qdl::Variant::INT, "", "",
    "The line width used to draw the simple vectors. Default 1.", false);
const VectorSettingsEntry vector_settings_draw_mode(
    15, "draw_mode", qdl::Variant::STRING, "", "normal, simple",
    "Draw using normal or simple-unlit geometry.", false);
// Counts the arrows left out, not the step: 2 draws the first, fourth and seventh arrow, and 0
// draws every one.
const VectorSettingsEntry vector_settings_draw_skipby(
    16, "draw_skipby", qdl::Variant::UINT, "", "",
    "Number of arrows to skip between each arrow that is drawn", false);
const VectorSettingsEntry vector_settings_draw_max_count(
    17, "draw_max_count", qdl::Variant::UINT, "", "",
    "Maximum number of vector arrows do draw", false);
// Each shorter name is contained in the next longer one, so a value has to be compared with whole
// items between the separators. A substring search would also let through fragments such as
// symmetric.
const VectorSettingsEntry vector_settings_vector_type(
    18, "vector_type", qdl::Variant::STRING, "", "arrow, symmetric_arrow, reverse_symmetric_arrow",
    "Visualization type of the vector result", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "view_clipping_plane"
// ------------------------------------------------------------------------------------------------

const char* const QMFxViewClippingPlanePropClassDef::sm_classType = "view_clipping_plane";
const char* const QMFxViewClippingPlanePropClassDef::sm_classDescription =
    "Spesification of clipping planes. Only one view clipping plane is supported in one "
    "property set.";
const QMFxPropDef* QMFxViewClippingPlanePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxViewClippingPlanePropClassDef> ViewClippingPlaneEntry;

// A plane needs both this point and the normal below, yet neither record can demand the other. Any
// VEC3D fits, so a normal of length zero, which defines no plane, passes as well.
const ViewClippingPlaneEntry view_clipping_plane_point(
    0, "point", qdl::Variant::VEC3D, "", "",
    "Point in plane", false);
const ViewClippingPlaneEntry view_clipping_plane_normal(
    1, "normal", qdl::Variant::VEC3D, "", "",
    "Plane normal", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "viewer"
// ------------------------------------------------------------------------------------------------

const char* const QMFxViewerPropClassDef::sm_classType = "viewer";
// These are starting values for a viewer, kept apart from the settings of parts and results in the
// classes above.
const char* const QMFxViewerPropClassDef::sm_classDescription =
    "This group contains default settings for the viewer loading the QMFx file.";
const QMFxPropDef* QMFxViewerPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxViewerPropClassDef> ViewerEntry;

const ViewerEntry viewer_animation_fps(
    0, "animation_fps", qdl::Variant::DOUBLE, "", "",
    "Default animation speed in frames per second", false);
// In milliseconds, while the speed above is in frames per second: at 25 frames per second one
// frame lasts 40 ms, so a delay of 1000 equals 25 frames.
const ViewerEntry viewer_animation_first_frame_delay(
    1, "animation_first_frame_delay", qdl::Variant::INT, "", "",
    "First frame delay in milliseconds", false);
const ViewerEntry viewer_animation_last_frame_delay(
    2, "animation_last_frame_delay", qdl::Variant::INT, "", "",
    "Last frame delay in milliseconds", false);
const ViewerEntry viewer_num_particle_trace_steps(
    3, "num_particle_trace_steps", qdl::Variant::INT, "", "",
    "Number of steps for particle trace animation", false);
const ViewerEntry viewer_start_animation(
    4, "start_animation", qdl::Variant::BOOL, "", "",
    "Flag that controls if animations should be started when file is opened", false);
const ViewerEntry viewer_halo_color(
    5, "halo_color", qdl::Variant::COLOR3F, "", "",
    "Color of halos in the view, e.g. to highlight parts", false);
// Works with the next two properties, which name the plane and the distance it moves per frame.
const ViewerEntry viewer_cutting_plane_anim_num_frames(
    6, "cutting_plane_anim_num_frames", qdl::Variant::INT, "", "",
    "Number of frames in cutting plane animation", false);
const ViewerEntry viewer_cutting_plane_index_to_animate(
    7, "cutting_plane_index_to_animate", qdl::Variant::INT, "", "",
    "Index of cutting plane to animate", false);
// The distance applies between frames, so 10 frames at 0.5 have nine gaps and move the plane by
// 4.5 in all.
const ViewerEntry viewer_cutting_plane_anim_per_frame_distance(
    8, "cutting_plane_anim_per_frame_distance", qdl::Variant::DOUBLE, "", "",
    "Cutting plane distance between frames", false);
const ViewerEntry viewer_view_title(
    9, "view_title", qdl::Variant::STRING, "", "",
    "Custom description for view", false);

} // namespace
