// Property definitions of the mirror and overlay classes.
// One static entry per property, registered in its class's table at load time. Entry
// arguments: index within the class, name, value type, default text, legal values,
// description, hidden flag.

#include "QMFxPropClassDefs.h"
#include "qdlVariant.h"

// ------------------------------------------------------------------------------------------------
// "mirror_settings"
// ------------------------------------------------------------------------------------------------

const char* const QMFxMirrorSettingsPropClassDef::sm_classType = "mirror_settings";
// The class type and this description are pointers initialised from literals, so they hold their
// values before any constructor runs. The table that follows is different: its slots are filled
// only as the entries are constructed.
const char* const QMFxMirrorSettingsPropClassDef::sm_classDescription =
    "This groups specifies the mirror settings to use. Only one mirror group is supported.";
// The array has no initialiser, so the language sets its pointers to null before any constructor
// runs, and no later initialisation wipes what the entries store. The entries use indices 0 to 13,
// so sm_propDefsCount has to be 14; a larger count would leave null slots at the end. Code in
// another source file that reads the table during its own static initialisation may still find
// null slots, because the order between source files is not fixed.
const QMFxPropDef* QMFxMirrorSettingsPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

// The template argument ties an entry to its class, so an entry declared through another class's
// typedef would be registered in the wrong table. Unnamed namespaces in one source file are all
// the same namespace, so typedefs and entry variables need distinct names across the sections; the
// class type prefix on the variables gives them that.
typedef QMFxPropDefEntry<QMFxMirrorSettingsPropClassDef> MirrorSettingsEntry;

// Nothing refers to these objects by name later; constructing them is what counts. The table holds
// pointers, so an entry must live as long as the program, and turning one into a local variable
// would leave a dangling pointer. The explicit index, not the source order, decides the slot: two
// entries with the same index would compete for one slot and leave another unfilled.
const MirrorSettingsEntry mirror_settings_num_mirror_passes(
    0, "num_mirror_passes", qdl::Variant::INT, "", "",
    "Number of rotational mirror passes", false);
// Four consecutive doubles describe one plane, in the usual form Ax + By + Cz + D = 0 with (A, B,
// C) as the normal. The planes take indices 1 to 4, 5 to 8 and 9 to 12, so a coefficient sits at 1
// + 4 * plane + component: C of the second plane is 1 + 4 * 1 + 2 = 7.
const MirrorSettingsEntry mirror_settings_plane_first_a(
    1, "plane_first_a", qdl::Variant::DOUBLE, "", "",
    "First mirror plane. A in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_first_b(
    2, "plane_first_b", qdl::Variant::DOUBLE, "", "",
    "First mirror plane. B in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_first_c(
    3, "plane_first_c", qdl::Variant::DOUBLE, "", "",
    "First mirror plane. C in plane equation.", false);
// D follows from the normal and a point P on the plane as -(A*Px + B*Py + C*Pz). With normal (0,
// 0, 1) and point (0, 0, 2), D is -2. Multiplying all four coefficients by the same non-zero
// number gives the same plane, while A, B and C all zero give no plane.
const MirrorSettingsEntry mirror_settings_plane_first_d(
    4, "plane_first_d", qdl::Variant::DOUBLE, "", "",
    "First mirror plane. D in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_second_a(
    5, "plane_second_a", qdl::Variant::DOUBLE, "", "",
    "Second mirror plane. A in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_second_b(
    6, "plane_second_b", qdl::Variant::DOUBLE, "", "",
    "Second mirror plane. B in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_second_c(
    7, "plane_second_c", qdl::Variant::DOUBLE, "", "",
    "Second mirror plane. C in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_second_d(
    8, "plane_second_d", qdl::Variant::DOUBLE, "", "",
    "Second mirror plane. D in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_master_a(
    9, "plane_master_a", qdl::Variant::DOUBLE, "", "",
    "Master mirror plane. A in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_master_b(
    10, "plane_master_b", qdl::Variant::DOUBLE, "", "",
    "Master mirror plane. B in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_master_c(
    11, "plane_master_c", qdl::Variant::DOUBLE, "", "",
    "Master mirror plane. C in plane equation.", false);
const MirrorSettingsEntry mirror_settings_plane_master_d(
    12, "plane_master_d", qdl::Variant::DOUBLE, "", "",
    "Master mirror plane. D in plane equation.", false);
// A reflection reverses the handedness of geometry, so triangle winding flips, whereas a rotation
// keeps it. That is the geometric difference between reflective mirroring and the rotational
// passes counted at index 0.
const MirrorSettingsEntry mirror_settings_reflective(
    13, "reflective", qdl::Variant::BOOL, "", "",
    "Reflective mirroring flag.", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "overlay_color_legend"
// ------------------------------------------------------------------------------------------------

const char* const QMFxOverlayColorLegendPropClassDef::sm_classType = "overlay_color_legend";
// The pieces of the literal are joined at compile time with nothing put between them, so the
// trailing space of the first piece keeps two words apart. Keep it when rewrapping the text.
const char* const QMFxOverlayColorLegendPropClassDef::sm_classDescription =
    "Specification of the appearance of a color legend. The groups applies to color legend "
    "for the result specified in the context_result_id property.";
// Slots 0 to 24 are filled, so sm_propDefsCount has to be 25 here. A new property is simplest to
// add at the end with the count raised; inserting one in the middle means renumbering each later
// entry and any code that addresses a property by index.
const QMFxPropDef* QMFxOverlayColorLegendPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxOverlayColorLegendPropClassDef> OverlayColorLegendEntry;

// Property names are unique only within a class: the color mapper classes have a context_result_id
// too, so a lookup by name also needs the class type. The shared id is what pairs a legend with a
// mapper, for example when both groups hold result id 3.
const OverlayColorLegendEntry overlay_color_legend_context_result_id(
    0, "context_result_id", qdl::Variant::INT, "", "",
    "Context: Result id of scalar result that the mapper is valid for", false);
const OverlayColorLegendEntry overlay_color_legend_text_color(
    1, "text_color", qdl::Variant::COLOR3F, "", "",
    "Color of the legend text", false);
const OverlayColorLegendEntry overlay_color_legend_line_color(
    2, "line_color", qdl::Variant::COLOR3F, "", "",
    "Color of the legend lines (including tick marks)", false);
// The legal values are a single string with commas between the choices, so a new choice goes
// inside that string. The default has to remain one of them.
const OverlayColorLegendEntry overlay_color_legend_visibility_mode(
    3, "visibility_mode", qdl::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the color legend", false);
// A boolean shorthand for visibility_mode: true stands for auto and false for never. It cannot
// express always, which needs the string property.
const OverlayColorLegendEntry overlay_color_legend_visible(
    4, "visible", qdl::Variant::BOOL, "", "",
    "If true, legend is visible. Same as visibility_mode = (auto/never)", false);
// Positions, colors and descriptions describe the same markers in three arrays, matched by
// element: the second position, second color and second description belong together, so the arrays
// need equal lengths. The legal values apply to the elements, not to the array as a whole.
const OverlayColorLegendEntry overlay_color_legend_marker_position(
    5, "marker_position", qdl::Variant::ARRAY, "", "above, below",
    "Array with color marker positions", false);
const OverlayColorLegendEntry overlay_color_legend_marker_colors(
    6, "marker_colors", qdl::Variant::ARRAY, "", "",
    "Array with color marker colors", false);
const OverlayColorLegendEntry overlay_color_legend_marker_descriptions(
    7, "marker_descriptions", qdl::Variant::ARRAY, "", "",
    "Array with color marker descriptions", false);
const OverlayColorLegendEntry overlay_color_legend_custom_legend_title(
    8, "custom_legend_title", qdl::Variant::STRING, "", "",
    "If specified, this will be used as the title for the legend", false);
const OverlayColorLegendEntry overlay_color_legend_numeric_format(
    9, "numeric_format", qdl::Variant::STRING, "", "g, G, e, E, f, F",
    "Numeric format to use when showing the legend tick values", false);
// The meaning depends on numeric_format, so changing the format alone can change the digits shown.
// With precision 2, the value 1234.5678 reads 1234.57 in f, 1.23e+03 in e and 1.2e+03 in g,
// because g counts the digits before the decimal point as well.
const OverlayColorLegendEntry overlay_color_legend_numeric_precision(
    10, "numeric_precision", qdl::Variant::INT, "", "",
    "Numeric precision to use when showing the legend tick values. 'f'/'e': The number of "
    "digits after the decimal point to show. 'g': The the maximum number of significant "
    "digits to show.", false);
// Together with the constant at index 12 this forms a linear conversion of the printed numbers,
// such as a change of unit. With first degree 1.8 and constant 32, a legend value of 100 is shown
// as 32 + 100 * 1.8 = 212. A first degree of 0 would give each tick mark the same number.
const OverlayColorLegendEntry overlay_color_legend_user_scaling_first_degree(
    11, "user_scaling_first_degree", qdl::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. First degree term. Value will be constant + "
    "legendValue*first_degree_term.", false);
const OverlayColorLegendEntry overlay_color_legend_user_scaling_constant(
    12, "user_scaling_constant", qdl::Variant::DOUBLE, "", "",
    "User scaling of tick mark values. Constant term. Value will be constant + "
    "legendValue*first_degree_term.", false);
// The setting matters when levels differ in size. For levels at 0, 10 and 100, true puts the
// middle tick mark halfway along the bar, while false puts it a tenth of the way along on a linear
// scale.
const OverlayColorLegendEntry overlay_color_legend_force_uniform_level_spacing(
    13, "force_uniform_level_spacing", qdl::Variant::BOOL, "true", "",
    "If true, the spacing between all tick marks will be uniform (same spacing). If false, "
    "the tick marks will follow the range/size of the level/custom values.", false);
// This takes the same choices as visibility_mode but governs only the markers for values outside
// the range, not the whole legend.
const OverlayColorLegendEntry overlay_color_legend_above_below_range_marker_mode(
    14, "above_below_range_marker_mode", qdl::Variant::STRING, "auto", "auto, always, never",
    "Visibility mode for the above/below range color markers", false);
const OverlayColorLegendEntry overlay_color_legend_marker_box_height(
    15, "marker_box_height", qdl::Variant::FLOAT, "", "",
    "Height of a legend color marker box", false);
const OverlayColorLegendEntry overlay_color_legend_marker_vertical_margin(
    16, "marker_vertical_margin", qdl::Variant::FLOAT, "", "",
    "Vertical margin between color marker boxes", false);
const OverlayColorLegendEntry overlay_color_legend_force_tickmarks_over_legend(
    17, "force_tickmarks_over_legend", qdl::Variant::BOOL, "", "",
    "If true, tick mark lines will be drawn on top of the legend bar for continuous legends", false);
// The bar's direction decides which sides make sense: a horizontal bar has its long edges at top
// and bottom, a vertical one at left and right. follow_layout avoids having to keep this property
// and direction in step by hand.
const OverlayColorLegendEntry overlay_color_legend_tickmarks_position(
    18, "tickmarks_position", qdl::Variant::STRING, "follow_layout",
    "follow_layout, left, right, top, bottom",
    "The tick marks position on the color legend", false);
const OverlayColorLegendEntry overlay_color_legend_direction(
    19, "direction", qdl::Variant::STRING, "horizontal", "horizontal, vertical",
    "The direction of the legend", false);
const OverlayColorLegendEntry overlay_color_legend_tickmarks_skip_overlapping(
    20, "tickmarks_skip_overlapping", qdl::Variant::BOOL, "", "",
    "If true, overlapping tick mark labels are skipped", false);
// The type is unsigned, so a negative number cannot be stored and cannot serve as a marker for a
// missing value. The same holds for the line and bar widths that follow.
const OverlayColorLegendEntry overlay_color_legend_tickmarks_minimum_distance(
    21, "tickmarks_minimum_distance", qdl::Variant::UINT, "", "",
    "The minimum distance between tick mark labels", false);
const OverlayColorLegendEntry overlay_color_legend_line_width(
    22, "line_width", qdl::Variant::UINT, "", "",
    "Legend line width", false);
const OverlayColorLegendEntry overlay_color_legend_bar_width(
    23, "bar_width", qdl::Variant::UINT, "", "",
    "Legend bar width", false);
// This is the one entry in the overlay tables with the hidden flag set. It is still registered and
// still occupies slot 24, so it counts towards sm_propDefsCount like the visible ones.
const OverlayColorLegendEntry overlay_color_legend_max_num_tick_marks(
    24, "max_num_tick_marks", qdl::Variant::INT, "", "",
    "Maximum number of tick marks to draw on the color legend", true);

} // namespace

// ------------------------------------------------------------------------------------------------
// "overlay_image"
// ------------------------------------------------------------------------------------------------

const char* const QMFxOverlayImagePropClassDef::sm_classType = "overlay_image";
const char* const QMFxOverlayImagePropClassDef::sm_classDescription =
    "Specification of an overlay image (2D image shown somwhere fixed in the 3D view, e.g. a "
    "company logo). A property set can have many such groups.";
// Indices start again at 0 because each class has a table of its own. Entries 0 to 6 fill it, so
// the count has to be 7.
const QMFxPropDef* QMFxOverlayImagePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxOverlayImagePropClassDef> OverlayImageEntry;

const OverlayImageEntry overlay_image_image_name(
    0, "image_name", qdl::Variant::STRING, "", "",
    "Name of the image to display", false);
// Width and height have separate factors, so they must be equal to keep the image's proportions. A
// 256 by 128 image with factors 0.5 and 1.0 is drawn as 128 by 128.
const OverlayImageEntry overlay_image_image_scale_width(
    1, "image_scale_width", qdl::Variant::DOUBLE, "1.0", "",
    "Scale factor (x direction) for the image", false);
const OverlayImageEntry overlay_image_image_scale_height(
    2, "image_scale_height", qdl::Variant::DOUBLE, "1.0", "",
    "Scale factor (y direction) for the image", false);
// The corner fixes where layout starts and layout_direction fixes which way it proceeds from
// there, so the two are read as a pair.
const OverlayImageEntry overlay_image_layout_corner(
    3, "layout_corner", qdl::Variant::STRING, "", "top_left, bottom_left, top_right, bottom_right",
    "Corner to position the layout item in", false);
const OverlayImageEntry overlay_image_layout_direction(
    4, "layout_direction", qdl::Variant::STRING, "", "horizontal, vertical",
    "Direction from the given corner to layout the item ", false);
const OverlayImageEntry overlay_image_blending_mode(
    5, "blending_mode", qdl::Variant::STRING, "", "no_blending, global_alpha, texture_alpha",
    "Image blending mode (transparency)", false);
// In ordinary alpha blending, 0.25 gives a quarter of the image color and three quarters of what
// lies behind it. The property shares its name with one of the choices of blending_mode, so the
// two strings are easily confused in a search.
const OverlayImageEntry overlay_image_global_alpha(
    6, "global_alpha", qdl::Variant::FLOAT, "", "",
    "Global alpha opacity value (1.0 opaque, 0.0 totally transparent)", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "overlay_plot"
// ------------------------------------------------------------------------------------------------

const char* const QMFxOverlayPlotPropClassDef::sm_classType = "overlay_plot";
const char* const QMFxOverlayPlotPropClassDef::sm_classDescription =
    "Specification of an overlay plot (2D plot shown somwhere fixed in the 3D view). A "
    "property set can have many such groups.";
// The table describes properties and holds no values, so the many overlay_plot groups in a
// property set share this one copy. Indices 0 to 25 require a count of 26.
const QMFxPropDef* QMFxOverlayPlotPropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxOverlayPlotPropClassDef> OverlayPlotEntry;

// overlay_plot_curve has a property with the same name and type, which is how curves are matched
// to a plot: a plot group with id 3 goes with the curve groups that also hold 3.
const OverlayPlotEntry overlay_plot_context_overlay_plot_id(
    0, "context_overlay_plot_id", qdl::Variant::INT, "", "",
    "Overlay plot id", false);
const OverlayPlotEntry overlay_plot_plot_title(
    1, "plot_title", qdl::Variant::STRING, "", "",
    "Title of the plot to display", false);
const OverlayPlotEntry overlay_plot_width(
    2, "width", qdl::Variant::UINT, "", "",
    "Width of plot", false);
const OverlayPlotEntry overlay_plot_height(
    3, "height", qdl::Variant::UINT, "", "",
    "Height of plot", false);
const OverlayPlotEntry overlay_plot_draw_background(
    4, "draw_background", qdl::Variant::BOOL, "", "",
    "Draw background", false);
const OverlayPlotEntry overlay_plot_background_color(
    5, "background_color", qdl::Variant::COLOR3F, "", "",
    "Background color", false);
const OverlayPlotEntry overlay_plot_background_opacity(
    6, "background_opacity", qdl::Variant::FLOAT, "", "",
    "Background opacity", false);
const OverlayPlotEntry overlay_plot_draw_border(
    7, "draw_border", qdl::Variant::BOOL, "", "",
    "Draw border", false);
const OverlayPlotEntry overlay_plot_border_color(
    8, "border_color", qdl::Variant::COLOR3F, "", "",
    "Border color", false);
const OverlayPlotEntry overlay_plot_border_width(
    9, "border_width", qdl::Variant::FLOAT, "", "",
    "Border width", false);
const OverlayPlotEntry overlay_plot_x_axis_title(
    10, "x_axis_title", qdl::Variant::STRING, "", "",
    "X axis title", false);
const OverlayPlotEntry overlay_plot_y_axis_title(
    11, "y_axis_title", qdl::Variant::STRING, "", "",
    "Y axis title", false);
// Each axis range is a pair of separate properties, 12 and 13 for X and 14 and 15 for Y, so
// setting one end does not set the other. The minimum has to lie below the maximum for the axis to
// have any length.
const OverlayPlotEntry overlay_plot_x_axis_range_min(
    12, "x_axis_range_min", qdl::Variant::DOUBLE, "", "",
    "X axis minimum range", false);
const OverlayPlotEntry overlay_plot_x_axis_range_max(
    13, "x_axis_range_max", qdl::Variant::DOUBLE, "", "",
    "X axis maximum range", false);
const OverlayPlotEntry overlay_plot_y_axis_range_min(
    14, "y_axis_range_min", qdl::Variant::DOUBLE, "", "",
    "Y axis minimum range", false);
const OverlayPlotEntry overlay_plot_y_axis_range_max(
    15, "y_axis_range_max", qdl::Variant::DOUBLE, "", "",
    "Y axis maximum range", false);
const OverlayPlotEntry overlay_plot_draw_legend(
    16, "draw_legend", qdl::Variant::BOOL, "", "",
    "Draw curve legend", false);
const OverlayPlotEntry overlay_plot_text_color(
    17, "text_color", qdl::Variant::COLOR3F, "", "",
    "Text color", false);
const OverlayPlotEntry overlay_plot_axis_color(
    18, "axis_color", qdl::Variant::COLOR3F, "", "",
    "Axis color", false);
const OverlayPlotEntry overlay_plot_draw_grid_lines(
    19, "draw_grid_lines", qdl::Variant::BOOL, "", "",
    "Draw grid lines", false);
const OverlayPlotEntry overlay_plot_axis_grid_lines_color(
    20, "axis_grid_lines_color", qdl::Variant::COLOR3F, "", "",
    "Axis grid lines color", false);
// Three entries make up the marker line: this one switches it on, the next places it and the third
// colors it.
const OverlayPlotEntry overlay_plot_draw_marker_line(
    21, "draw_marker_line", qdl::Variant::BOOL, "", "",
    "Draw marker line", false);
const OverlayPlotEntry overlay_plot_marker_line_value(
    22, "marker_line_value", qdl::Variant::DOUBLE, "", "",
    "Marker line value", false);
const OverlayPlotEntry overlay_plot_marker_line_color(
    23, "marker_line_color", qdl::Variant::COLOR3F, "", "",
    "Marker line color", false);
// Zero and negative numbers have no logarithm, so a logarithmic axis needs a range that starts
// above 0. The axes have separate flags, so one can be logarithmic while the other stays linear.
const OverlayPlotEntry overlay_plot_logarithmic_scale_x(
    24, "logarithmic_scale_x", qdl::Variant::BOOL, "", "",
    "Use logarithmic scaling (X axis)", false);
const OverlayPlotEntry overlay_plot_logarithmic_scale_y(
    25, "logarithmic_scale_y", qdl::Variant::BOOL, "", "",
    "Use logarithmic scaling (Y axis)", false);

} // namespace

// ------------------------------------------------------------------------------------------------
// "overlay_plot_curve"
// ------------------------------------------------------------------------------------------------

const char* const QMFxOverlayPlotCurvePropClassDef::sm_classType = "overlay_plot_curve";
const char* const QMFxOverlayPlotCurvePropClassDef::sm_classDescription =
    "Specification of an overlay plot curve (2D plot shown somwhere fixed in the 3D view). A "
    "property set can have many such groups.";
// Six entries, indices 0 to 5, fill this table. Curves have their own class because one plot can
// show several of them.
const QMFxPropDef* QMFxOverlayPlotCurvePropClassDef::sm_propDefs[sm_propDefsCount];

namespace {

typedef QMFxPropDefEntry<QMFxOverlayPlotCurvePropClassDef> OverlayPlotCurveEntry;

const OverlayPlotCurveEntry overlay_plot_curve_context_overlay_plot_id(
    0, "context_overlay_plot_id", qdl::Variant::INT, "", "",
    "Overlay plot id", false);
const OverlayPlotCurveEntry overlay_plot_curve_plot_title(
    1, "plot_title", qdl::Variant::STRING, "", "",
    "Title of the plot to display", false);
const OverlayPlotCurveEntry overlay_plot_curve_color(
    2, "color", qdl::Variant::COLOR3F, "", "",
    "Curve color", false);
// This index selects the plot data, and the two after it select the variables within that data.
// Values 1, 0 and 2 draw variable 2 against variable 0 of plot data 1. Curves with a common X can
// repeat the first two values and differ only in the Y index.
const OverlayPlotCurveEntry overlay_plot_curve_plot_data_index(
    3, "plot_data_index", qdl::Variant::UINT, "", "",
    "Plot data index", false);
const OverlayPlotCurveEntry overlay_plot_curve_plot_data_variable_index_x(
    4, "plot_data_variable_index_x", qdl::Variant::UINT, "", "",
    "Plot data variable X index", false);
const OverlayPlotCurveEntry overlay_plot_curve_plot_data_variable_index_y(
    5, "plot_data_variable_index_y", qdl::Variant::UINT, "", "",
    "Plot data variable Y index", false);

} // namespace
