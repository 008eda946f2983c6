// Property definitions of the background, camera, colour-mapper and cut-surface classes.
// One static entry per property, registered in its class's table at load time. Entry
// arguments: index within the class, name, value type, default text, legal values,
// description, hidden flag.

#include "QMFxPropClassDefs.h"
#include "qdlVariant.h"

// ------------------------------------------------------------------------------------------------
// "background"
// ------------------------------------------------------------------------------------------------

const char* const QMFxBackgroundPropClassDef::sm_classType = "background";
// The either/or rule stands only in this text. The table has independent entries for all three
// colors, so code that reads a background group has to settle which ones apply.
const char* const QMFxBackgroundPropClassDef::sm_classDescription =
    "Specification of the background color(s). Specify either single_background_color or "
    "both top_background_color and bottom_background_color.";
// The table and the entries that fill it are in the same source file. That matters in a static
// library: a reference to the table pulls in the constructors as well, whereas entries moved to a
// file that nothing refers to could be dropped by the linker, leaving null slots. Indices 0 to 2
// need a count of 3.
const QMFxPropDef* QMFxBackgroundPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxBackgroundPropClassDef> BackgroundEntry;

const BackgroundEntry background_single_background_color(
    0, "single_background_color", qdl::Variant::COLOR3F, "", "",
    "Single (uniform) background color", false);
// A gradient needs both ends, so this property is only useful together with
// bottom_background_color. With a linear blend, the color at mid-height is the average of the two.
const BackgroundEntry background_top_background_color(
    1, "top_background_color", qdl::Variant::COLOR3F, "", "",
    "Top color of a graded background", false);
const BackgroundEntry background_bottom_background_color(
    2, "bottom_background_color", qdl::Variant::COLOR3F, "", "",
    "Bottom color of a graded background", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "camera"
// ------------------------------------------------------------------------------------------------

const char* const QMFxCameraPropClassDef::sm_classType = "camera";
const char* const QMFxCameraPropClassDef::sm_classDescription =
    "Spesification of the default camera configuration to use when the file is opened. Only "
    "one camera group is supported in one property set.";
// The entries occupy slots 0 to 5, so the count has to be 6. The limit of one camera group applies
// to the property set and has no counterpart in this table.
const QMFxPropDef* QMFxCameraPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxCameraPropClassDef> CameraEntry;

// The camera is given by two points and a direction. The view direction runs from eye to vrp, so
// the two points must differ, and vup fixes the roll around that line. An up vector parallel to
// the line leaves the roll undefined. With eye (0, 0, 10) and vrp (0, 0, 0) the camera looks along
// -Z, and (0, 1, 0) is a usable up vector.
const CameraEntry camera_eye(
    0, "eye", qdl::Variant::VEC3D, "", "",
    "Eye point", false);
const CameraEntry camera_vrp(
    1, "vrp", qdl::Variant::VEC3D, "", "",
    "View reference point", false);
const CameraEntry camera_vup(
    2, "vup", qdl::Variant::VEC3D, "", "",
    "Up vector", false);
// This choice decides which of the next two properties applies: the field of view for perspective,
// the height for ortho.
const CameraEntry camera_projection_type(
    3, "projection_type", qdl::Variant::STRING, "perspective", "perspective, ortho",
    "Projection type", false);
// The angle is the total, not the half angle that many projection formulas use. The visible height
// at distance d is 2 * d * tan(angle / 2), so 90 degrees at distance 10 shows a height of 20.
const CameraEntry camera_field_of_view_y_degrees(
    4, "field_of_view_y_degrees", qdl::Variant::DOUBLE, "", "",
    "Total field of view in Y direction in degrees. Only applicable for perspective "
    "projections.", false);
// In an orthographic view the visible height does not depend on distance, so moving the eye along
// the view direction does not change the apparent size. A height of 20 matches a 90 degree
// perspective view at distance 10.
const CameraEntry camera_ortho_height(
    5, "ortho_height", qdl::Variant::DOUBLE, "", "",
    "Size of the view volume in Y direction. Only applicable for orthographic projections.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "color_mapper_continuous"
// ------------------------------------------------------------------------------------------------

const char* const QMFxColorMapperContinuousPropClassDef::sm_classType = "color_mapper_continuous";
// The two ways to describe the gradient correspond to color_scheme at index 3 and colors_at_values
// at index 5. Both are separate entries, so a group can carry both and the reader has to choose
// between them.
const char* const QMFxColorMapperContinuousPropClassDef::sm_classDescription =
    "This group defines a color mapper with continuous color scheme (gradient). You specify "
    "which result the mapper should be used on with the context_result_id property. The "
    "mapper is set up with a range_min, range_max range. The gradient could be described "
    "either by a specified color mapper or with a custom gradient specified with the "
    "colors_at_values property. ";
// Ten slots, 0 to 9. The other color mapper classes repeat many of these names at other positions:
// logarithmic_scale is 4 here, 2 for filled contours and 5 for uniform filled contours. An index
// taken from one mapper class must therefore not be used with another.
const QMFxPropDef* QMFxColorMapperContinuousPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxColorMapperContinuousPropClassDef> ColorMapperContinuousEntry;

// The id binds the mapper to one scalar result, so results with different ranges can each have a
// mapper group of their own.
const ColorMapperContinuousEntry color_mapper_continuous_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
// With range_max this sets how a value becomes a position in the gradient. On a linear scale, a
// range of 20 to 120 puts the value 70 at (70 - 20) / (120 - 20) = 0.5, the middle. Equal ends
// leave no width to divide by.
const ColorMapperContinuousEntry color_mapper_continuous_range_min(
    1, "range_min", qdl::Variant::DOUBLE, "", "",
    "Minimal value of the range", false);
const ColorMapperContinuousEntry color_mapper_continuous_range_max(
    2, "range_max", qdl::Variant::DOUBLE, "", "",
    "Maximum value of the range", false);
// The same list of schemes appears in all three color mapper classes, so a new scheme has to be
// added to each of them. Every piece of the literal except the last ends with a comma and a space;
// without them two scheme names would run together.
const ColorMapperContinuousEntry color_mapper_continuous_color_scheme(
    3, "color_scheme", qdl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
    "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
// A logarithmic scale needs a range above 0. From 1 to 1000 its midpoint is about 31.6, where a
// linear scale would have 500.5, so small values get much more of the gradient.
const ColorMapperContinuousEntry color_mapper_continuous_logarithmic_scale(
    4, "logarithmic_scale", qdl::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used", false);
// Each color is tied to a data value, not to a fraction of the range, so changing the range does
// not move the custom colors to new values. The angle brackets in the text are HTML entities and
// appear as brackets only where the description is rendered as HTML.
const ColorMapperContinuousEntry color_mapper_continuous_colors_at_values(
    5, "colors_at_values", qdl::Variant::ARRAY, "", "",
    "Pairs of &lt;value,color&gt; to configure a custom color scheme", false);
// This applies strictly outside the range. With a range of 0 to 100, the value 120 takes this
// color, -5 takes the one at index 7, and 100 itself still belongs to the range.
const ColorMapperContinuousEntry color_mapper_continuous_above_range_color(
    6, "above_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const ColorMapperContinuousEntry color_mapper_continuous_below_range_color(
    7, "below_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
// An undefined value is not the same as one out of range: there is no number to compare with the
// limits, so it needs a color of its own.
const ColorMapperContinuousEntry color_mapper_continuous_undefined_color(
    8, "undefined_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined", false);
// Only the undefined part of the surface is affected. A value of 0.0 makes that part disappear
// while the part with defined values keeps its own opacity.
const ColorMapperContinuousEntry color_mapper_continuous_undefined_opacity(
    9, "undefined_opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = "
    "totally opaque, 0.0 = totally transparent.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "color_mapper_filled_contours"
// ------------------------------------------------------------------------------------------------

const char* const QMFxColorMapperFilledContoursPropClassDef::sm_classType = "color_mapper_filled_contours";
const char* const QMFxColorMapperFilledContoursPropClassDef::sm_classDescription =
    "This group defines a color mapper with filled contours but with custom level spacing "
    "(e.g. non-uniform). You specify which result the mapper should be used on with the "
    "context_result_id property. The levels are configured with the level_values array "
    "specifying the minimum, maximum and level transition values and the level_colors "
    "specifying the color of each level. You can also use the color_scheme property to "
    "specify one of the built-in color mappings.";
// Indices 0 to 8 need a count of 9. This class has no range_min or range_max, because the first
// and last elements of level_values give the range.
const QMFxPropDef* QMFxColorMapperFilledContoursPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxColorMapperFilledContoursPropClassDef> ColorMapperFilledContoursEntry;

const ColorMapperFilledContoursEntry color_mapper_filled_contours_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for.", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_color_scheme(
    1, "color_scheme", qdl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
    "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_logarithmic_scale(
    2, "logarithmic_scale", qdl::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used", false);
// The elements are the boundaries between levels, so they should rise from first to last, and at
// least two are needed for a single level. The values 0, 10, 50 and 100 give three levels: 0 to
// 10, 10 to 50 and 50 to 100.
const ColorMapperFilledContoursEntry color_mapper_filled_contours_level_values(
    3, "level_values", qdl::Variant::ARRAY, "", "",
    "Values for each tick mark on the color legend. First value is minimum range, last value "
    "is maximum range. The legend will have level_values.size - 1 levels.", false);
// The colors belong to the intervals, not to the boundaries, hence one fewer than the values. With
// the four values 0, 10, 50 and 100 there are three colors, and a result of 30 lies in the second
// interval and takes the second color. Adding a boundary means adding a color too.
const ColorMapperFilledContoursEntry color_mapper_filled_contours_level_colors(
    4, "level_colors", qdl::Variant::ARRAY, "", "",
    "Array with the color for each level. Size of array is level_values.size - 1.", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_above_range_color(
    5, "above_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_below_range_color(
    6, "below_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_undefined_color(
    7, "undefined_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined", false);
const ColorMapperFilledContoursEntry color_mapper_filled_contours_undefined_opacity(
    8, "undefined_opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = "
    "totally opaque, 0.0 = totally transparent.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "color_mapper_filled_contours_uniform"
// ------------------------------------------------------------------------------------------------

const char* const QMFxColorMapperFilledContoursUniformPropClassDef::sm_classType = "color_mapper_filled_contours_uniform";
const char* const QMFxColorMapperFilledContoursUniformPropClassDef::sm_classDescription =
    "This group defines a color mapper with filled contours with uniform (equal sized) "
    "levels. You specify which result the mapper should be used on with the "
    "context_result_id property. Number of levels is specified with the num_colors property, "
    "and the levels are evenly distributed between the range_min and range_max values. You "
    "can also use the color_scheme property to specify one of the built-in color mappings.";
// Eleven slots, 0 to 10. Unlike the filled contour class before it, this one stores a range and a
// number of levels, so the boundaries are computed and not listed.
const QMFxPropDef* QMFxColorMapperFilledContoursUniformPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxColorMapperFilledContoursUniformPropClassDef> ColorMapperFilledContoursUniformEntry;

const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_range_min(
    1, "range_min", qdl::Variant::DOUBLE, "", "",
    "Minimal value of the range", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_range_max(
    2, "range_max", qdl::Variant::DOUBLE, "", "",
    "Maximum value of the range", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_color_scheme(
    3, "color_scheme", qdl::Variant::STRING, "normal",
    "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
    "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3",
    "Built-in color mappings", false);
// The default is text although the type is INT, so it has to be converted before use. The number
// divides the range and must therefore be at least 1. With a linear range of 0 to 100 and the
// default of 10, each level is 10 wide, and the value 37 falls in the fourth level, 30 to 40.
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_num_colors(
    4, "num_colors", qdl::Variant::INT, "10", "",
    "Number of discrete colors", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_logarithmic_scale(
    5, "logarithmic_scale", qdl::Variant::BOOL, "false", "",
    "If true, a logarithmic scale is used", false);
// The size equals num_colors, whereas in the non-uniform class it is one less than the number of
// level values. With num_colors at 5 the array holds 5 colors, so changing that number means
// resizing this array.
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_level_colors(
    6, "level_colors", qdl::Variant::ARRAY, "", "",
    "Array of colors for each of the 'num_colors' levels", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_above_range_color(
    7, "above_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are above the given range", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_below_range_color(
    8, "below_range_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are below the given range", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_undefined_color(
    9, "undefined_color", qdl::Variant::COLOR3F, "", "",
    "Color to use for values that are undefined", false);
const ColorMapperFilledContoursUniformEntry color_mapper_filled_contours_uniform_undefined_opacity(
    10, "undefined_opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the part of the surface that is mapped with an undefined value. 1.0 = "
    "totally opaque, 0.0 = totally transparent.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "cutting_plane"
// ------------------------------------------------------------------------------------------------

const char* const QMFxCuttingPlanePropClassDef::sm_classType = "cutting_plane";
const char* const QMFxCuttingPlanePropClassDef::sm_classDescription =
    "This group defines a cutting plane. You have to specify the point and normal "
    "properties. The map_scalar_result_id and map_vector_result_id properties specifies "
    "which results to show on the cutting plane. The property set can have many cutting "
    "plane groups.";
// The entries run from 0 to 21, so the count has to be 22. The table is shared by all cutting
// plane groups in a property set, however many there are.
const QMFxPropDef* QMFxCuttingPlanePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxCuttingPlanePropClassDef> CuttingPlaneEntry;

const CuttingPlaneEntry cutting_plane_visible(
    0, "visible", qdl::Variant::BOOL, "", "",
    "If true, the cutting plane and its features (vectors, grid, etc) are visible", false);
// A point and a normal define the plane, where the mirror settings use the four coefficients of
// the plane equation. To convert, take the normal as A, B and C, and D as minus the dot product of
// normal and point: point (1, 2, 3) with normal (0, 0, 1) gives D = -3.
const CuttingPlaneEntry cutting_plane_point(
    1, "point", qdl::Variant::VEC3D, "", "",
    "Point in plane", false);
// Only the direction matters for where the plane lies, so the length can be anything but zero.
// Reversing the normal keeps the same plane and swaps its two sides.
const CuttingPlaneEntry cutting_plane_normal(
    2, "normal", qdl::Variant::VEC3D, "", "",
    "Normal of plane", false);
// Scalar and vector results have separate ids, so a plane can be colored by one result and show
// vectors from another at the same time.
const CuttingPlaneEntry cutting_plane_map_scalar_result_id(
    3, "map_scalar_result_id", qdl::Variant::INT, "", "",
    "Result id of scalar result to map onto the cutting plane", false);
const CuttingPlaneEntry cutting_plane_map_vector_result_id(
    4, "map_vector_result_id", qdl::Variant::INT, "", "",
    "Result id of vector result to map onto the cutting plane", false);
// The mode decides how the number at index 6 is read, so changing the mode without changing the
// spacing gives a different grid.
const CuttingPlaneEntry cutting_plane_vector_grid_spacing_mode(
    5, "vector_grid_spacing_mode", qdl::Variant::STRING, "", "absolute, relative",
    "Spacing mode for grid when showing vectors on the cutting plane", false);
const CuttingPlaneEntry cutting_plane_vector_grid_spacing(
    6, "vector_grid_spacing", qdl::Variant::DOUBLE, "", "",
    "Grid spacing when showing vectors on the cutting plane", false);
// This hides only the surface and leaves the vectors, while visible at index 0 turns off the plane
// together with its vectors and grid.
const CuttingPlaneEntry cutting_plane_surface_visible(
    7, "surface_visible", qdl::Variant::BOOL, "true", "",
    "If false, the surface of the cutting plane will be hidden (only vectors visible)", false);
// A scalar result mapped onto the plane takes precedence, so this color shows only while no scalar
// is shown.
const CuttingPlaneEntry cutting_plane_surface_color(
    8, "surface_color", qdl::Variant::COLOR3F, "", "",
    "Color of the cutting plane if no scalar is shown", false);
const CuttingPlaneEntry cutting_plane_clip_model(
    9, "clip_model", qdl::Variant::BOOL, "false", "",
    "If true, the model geometry will be clipped by the cutting plane", false);
// When this is true the cut depends on part visibility, so showing or hiding a part changes the
// geometry of the plane and not just what is drawn.
const CuttingPlaneEntry cutting_plane_compute_from_visible_parts(
    10, "compute_from_visible_parts", qdl::Variant::BOOL, "false", "",
    "If true, the cutting plane will only be computed from the visible parts", false);
// The isosurface and isovolume classes repeat this list of styles, so a new style has to be added
// in all three places. The position differs as well: draw_style is 11 here and for isovolumes, but
// 10 for isosurfaces.
const CuttingPlaneEntry cutting_plane_draw_style(
    11, "draw_style", qdl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the cutting plane", false);
const CuttingPlaneEntry cutting_plane_opacity(
    12, "opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the cutting plane. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const CuttingPlaneEntry cutting_plane_specular_intensity(
    13, "specular_intensity", qdl::Variant::FLOAT, "0.5", "",
    "Specular intensity of the cutting plane.", false);
// A color for the plane can come from a mapped scalar, from surface_color or from the source part.
// The table records no order between the last two, so the code that draws the plane has to settle
// it.
const CuttingPlaneEntry cutting_plane_use_source_part_color(
    14, "use_source_part_color", qdl::Variant::BOOL, "false", "",
    "If true, color the cutting plane with the color of the source part.", false);
const CuttingPlaneEntry cutting_plane_grid_lines_visible(
    15, "grid_lines_visible", qdl::Variant::BOOL, "false", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);
// Projection removes the part of a vector that points along the normal: v - (v . n) n for a unit
// normal n. With n = (0, 0, 1), the vector (3, 4, 5) becomes (3, 4, 0) and its length drops from
// about 7.07 to 5, so projected vectors no longer show the full magnitude.
const CuttingPlaneEntry cutting_plane_project_vectors_on_plane(
    16, "project_vectors_on_plane", qdl::Variant::BOOL, "false", "",
    "If true, vectors will be projected onto the cutting plane", false);
// A crinkle cut follows the faces of whole elements instead of slicing through them, so the
// surface is jagged and does not lie in the plane.
const CuttingPlaneEntry cutting_plane_crinkle_cut_surface(
    17, "crinkle_cut_surface", qdl::Variant::BOOL, "false", "",
    "If true, a crinkle cut surface will be shown instead of the flat surface", false);
// This is a value stored in each group to tell one plane from another. It is unrelated to 18,
// which is the position of the definition in the table.
const CuttingPlaneEntry cutting_plane_id(
    18, "id", qdl::Variant::INT, "", "",
    "Id of the cutting plane", false);
const CuttingPlaneEntry cutting_plane_description(
    19, "description", qdl::Variant::STRING, "", "",
    "Description of the cutting plane", false);
const CuttingPlaneEntry cutting_plane_show_vectors(
    20, "show_vectors", qdl::Variant::BOOL, "false", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);
const CuttingPlaneEntry cutting_plane_show_grid_vectors(
    21, "show_grid_vectors", qdl::Variant::BOOL, "true", "",
    "If true, the regular grid specified for the vectors are drawn as mesh lines", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "isosurface"
// ------------------------------------------------------------------------------------------------

const char* const QMFxIsosurfacePropClassDef::sm_classType = "isosurface";
const char* const QMFxIsosurfacePropClassDef::sm_classDescription =
    "This group defines an isosurface. You have to specify the iso_scalar_result_id and the "
    "iso_value properties. The map_scalar_result_id and map_vector_result_id properties "
    "specifies which results to show on the isosurface. The property set can have many "
    "isosurface groups.";
// Thirteen slots, 0 to 12. Many names match those of the cutting plane, but the positions do not:
// map_scalar_result_id is 3 in both, while surface_visible is 5 here and 7 there.
const QMFxPropDef* QMFxIsosurfacePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxIsosurfacePropClassDef> IsosurfaceEntry;

const IsosurfaceEntry isosurface_visible(
    0, "visible", qdl::Variant::BOOL, "", "",
    "If true, the isosurface and its features (vectors) are visible", false);
// The surface passes through the points where the scalar equals this value. With linear
// interpolation between two nodes holding 10 and 30, a value of 15 is crossed at (15 - 10) / (30 -
// 10) = 0.25 of the way from the first. A value outside the range of the result gives no surface.
const IsosurfaceEntry isosurface_iso_value(
    1, "iso_value", qdl::Variant::DOUBLE, "", "",
    "Scalar value to find isosurface for", false);
// This result shapes the surface, while the one at index 3 colors it. They are usually different
// results, because mapping the same scalar would give one even color: each point of the surface
// has the same value.
const IsosurfaceEntry isosurface_iso_scalar_result_id(
    2, "iso_scalar_result_id", qdl::Variant::INT, "", "",
    "Scalar result id to use when generating the isosurface", false);
const IsosurfaceEntry isosurface_map_scalar_result_id(
    3, "map_scalar_result_id", qdl::Variant::INT, "", "",
    "Result id of scalar result to map onto the isosurface", false);
const IsosurfaceEntry isosurface_map_vector_result_id(
    4, "map_vector_result_id", qdl::Variant::INT, "", "",
    "Result id of vector result to map onto the isosurface", false);
const IsosurfaceEntry isosurface_surface_visible(
    5, "surface_visible", qdl::Variant::BOOL, "true", "",
    "If false, the surface of the isosurface will be hidden (only vectors visible)", false);
const IsosurfaceEntry isosurface_surface_color(
    6, "surface_color", qdl::Variant::COLOR3F, "", "",
    "Color of the isosurface if no scalar is shown", false);
// Hiding a part can open a gap in the surface when this is true, because its elements no longer
// take part in the computation.
const IsosurfaceEntry isosurface_compute_from_visible_parts(
    7, "compute_from_visible_parts", qdl::Variant::BOOL, "false", "",
    "If true, the isosurface will only computed from the visible parts", false);
const IsosurfaceEntry isosurface_id(
    8, "id", qdl::Variant::INT, "", "",
    "Id of the isosurface", false);
const IsosurfaceEntry isosurface_description(
    9, "description", qdl::Variant::STRING, "", "",
    "Description of the isosurface", false);
const IsosurfaceEntry isosurface_draw_style(
    10, "draw_style", qdl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isosurface", false);
const IsosurfaceEntry isosurface_opacity(
    11, "opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the isosurface. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const IsosurfaceEntry isosurface_specular_intensity(
    12, "specular_intensity", qdl::Variant::FLOAT, "0.5", "",
    "Specular intensity of the isosurface.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "isovolume"
// ------------------------------------------------------------------------------------------------

const char* const QMFxIsovolumePropClassDef::sm_classType = "isovolume";
const char* const QMFxIsovolumePropClassDef::sm_classDescription =
    "This group defines an isovolume. You have to specify the iso_scalar_result_id, "
    "min_iso_value and the max_iso_value properties. The map_scalar_result_id and "
    "map_vector_result_id properties specifies which results to show on the isovolume. The "
    "property set can have many isovolume groups.";
// Indices 0 to 15 need a count of 16. The class takes two limits where the isosurface takes one
// value, so the entries after index 1 are shifted by one: iso_scalar_result_id is 3 here and 2
// there.
const QMFxPropDef* QMFxIsovolumePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxIsovolumePropClassDef> IsovolumeEntry;

const IsovolumeEntry isovolume_visible(
    0, "visible", qdl::Variant::BOOL, "", "",
    "If true, the isovolume and its features (vectors) are visible", false);
// The volume covers the places where the scalar lies between the two limits. With 20 and 60, the
// value 35 is inside and 75 is outside. If the minimum is above the maximum, no value can satisfy
// both.
const IsovolumeEntry isovolume_min_iso_value(
    1, "min_iso_value", qdl::Variant::DOUBLE, "", "",
    "Minimum scalar value of the isovolume", false);
const IsovolumeEntry isovolume_max_iso_value(
    2, "max_iso_value", qdl::Variant::DOUBLE, "", "",
    "Maximum scalar value of the isovolume", false);
const IsovolumeEntry isovolume_iso_scalar_result_id(
    3, "iso_scalar_result_id", qdl::Variant::INT, "", "",
    "Scalar result id to use when generating the isovolume", false);
// Mapping the scalar that shapes the volume is useful here, unlike on an isosurface, because the
// volume spans a range of values. With limits of 20 and 60 the colors vary between those two.
const IsovolumeEntry isovolume_map_scalar_result_id(
    4, "map_scalar_result_id", qdl::Variant::INT, "", "",
    "Result id of scalar result to map onto the isovolume", false);
const IsovolumeEntry isovolume_map_vector_result_id(
    5, "map_vector_result_id", qdl::Variant::INT, "", "",
    "Result id of vector result to map onto the isovolume", false);
// The names at 6 and 7 start with volume_ where the other two cut classes use surface_, so code
// that handles all three classes cannot use one name for these properties.
const IsovolumeEntry isovolume_volume_visible(
    6, "volume_visible", qdl::Variant::BOOL, "true", "",
    "If false, the surface of the isovolume will be hidden (only vectors visible)", false);
const IsovolumeEntry isovolume_volume_color(
    7, "volume_color", qdl::Variant::COLOR3F, "", "",
    "Color of the isovolume if no scalar is shown", false);
const IsovolumeEntry isovolume_compute_from_visible_parts(
    8, "compute_from_visible_parts", qdl::Variant::BOOL, "false", "",
    "If true, the isovolume will only computed from the visible parts", false);
const IsovolumeEntry isovolume_id(
    9, "id", qdl::Variant::INT, "", "",
    "Id of the isovolume", false);
const IsovolumeEntry isovolume_description(
    10, "description", qdl::Variant::STRING, "", "",
    "Description of the isovolume", false);
const IsovolumeEntry isovolume_draw_style(
    11, "draw_style", qdl::Variant::STRING, "", "surface, surface_mesh, surface_outline_mesh, line, outline",
    "Draw style of the isovolume", false);
const IsovolumeEntry isovolume_opacity(
    12, "opacity", qdl::Variant::FLOAT, "1.0", "",
    "Opacity of the isovolume. 1.0 = totally opaque, 0.0 = totally transparent.", false);
const IsovolumeEntry isovolume_specular_intensity(
    13, "specular_intensity", qdl::Variant::FLOAT, "0.5", "",
    "Specular intensity of the isovolume.", false);
// The property holds only the middle part of the file name, without the prefix or extension. The
// name Rust stands for IsoVolTexture_Rust.raw or IsoVolTexture_Rust.jpg. As in the color mapper
// text, the angle brackets are HTML entities.
const IsovolumeEntry isovolume_texture_image_name(
    14, "texture_image_name", qdl::Variant::STRING, "", "",
    "Name of the texture to use. The file name in the QMFx file must be "
    "'IsoVolTexture_&lt;TextureName&gt;.{raw|jpg}'.", false);
// Environment mapping derives texture coordinates from the surface normal and the view direction,
// so the image looks like a reflection and shifts as the camera moves. It changes how the texture
// named at index 14 is applied and supplies no image itself.
const IsovolumeEntry isovolume_texture_environment_mapping(
    15, "texture_environment_mapping", qdl::Variant::BOOL, "false", "",
    "If true, environment texture mapping is used", false);

} // namespace
