#pragma once
// The deformation view: the deformed frame of one named load case drawn over
// the undeformed one in the input's text window, in the frame of the model
// view (display commands, font dialog, check listing, stop), with stepping
// through the cases, a deformation scale and an animation of the shape. The
// caller (the analysis driver's drawing loop) keeps the scale and the shown
// case between entries and reads the request flags and BUTTON_ON afterwards.
#include <string>
#include <string_view>

#include "graphics/graphics_state.h"
#include "graphics/model_drawing.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Runs the view on case `shown_case` of the named cases with the
// displacements of DISPLAY_NODE_RESULT, magnified by 100 x
// `deformation_scale`; both are changed in place. `results_state`: 0 no
// stored results, 1 current, 2 older than the input. Returns when button 3 is
// no longer on, on the end button, a calculation request or a stop (then as
// the model view: INPUT_OPEN clear, work files closed, STOP_REQUESTED left
// set). Every return greys the Display menu.
void show_deformation_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                           double& deformation_scale, int& shown_case);

// The case a result display starts on: three before the last name that
// begins with "-" when that name stands above position 3, else the last case.
int initial_shown_case(const Model& model);
// The next (direction +1) or previous (-1) case whose name does not begin
// with "-", wrapping round the named cases. Every case is examined at most
// once; when none qualifies the shown case stays.
int step_shown_case(const Model& model, int shown_case, int direction);

// The deformation scale one step larger (x 1.2) or smaller (/ 1.2): above
// 0.1 truncated to two decimals, above 1.0 to one; never below 1.0E-20 when
// made smaller.
double larger_deformation_scale(double s);
double smaller_deformation_scale(double s);

// The title: the head by results state, 100 x s (F20.2, left-adjusted), the
// case text "  Load case = " and the trimmed case name, and with
// `casting_note` the note that the dead load holds no slab-casting loads.
std::string deformation_view_title(int results_state, double scale, std::string_view case_name, bool casting_note);

// The display arrays of case `shown_case`: 2 x NUMBER_NODE points, the base
// points (-X, -Y, Z) and then the displacements (-UX, -UY, UZ) of the same
// nodes (zero for a case outside the display table); the elements as
// segments; point flags NODE_UNUSED, then false.
DisplayModel build_deformation_display(const Model& model, int shown_case);

}  // namespace ortelan
