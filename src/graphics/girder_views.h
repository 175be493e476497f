#pragma once
// The two girder views of a deck-grid model's stored results: the section
// forces along one main girder (one named case or the composite selection)
// and the displacements at its grid points. Both keep the frame of the model
// view (stop path, check listing, mouse input, the Display menu greyed at
// every return) with the zoom, translate and previous-screen commands only,
// and step the girder, the component, the case and the two stretch factors
// with the control buttons 7 to 11. The driver keeps each view's selection
// between entries and reads the request flags and BUTTON_ON afterwards.
#include <string>

#include "graphics/girder_diagrams.h"
#include "graphics/graphics_state.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The zoom a girder view starts from, and to which Display_ALL returns.
inline constexpr double GIRDER_VIEW_INITIAL_ZOOM = 0.5;

// Runs the section-force view on `selection` (changed in place).
// `results_state`: 0 no stored results, 1 current, 2 older than the input.
// Returns when button 4 is no longer on, on the end button, a calculation
// request or a stop (then INPUT_OPEN clear, work files closed, STOP_REQUESTED
// left set).
void show_girder_force_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                            GirderViewSelection& selection);
// The same for the displacement view, on button 5.
void show_girder_displacement_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                                   GirderViewSelection& selection);

// The two girder views show the same girder and case: after one view the
// driver hands its girder and case selector to the other's selection (the
// component and the two stretch factors stay each view's own).
void share_girder_and_case(const GirderViewSelection& from, GirderViewSelection& to);

// Which view a control button acts for.
enum class GirderViewKind { Force, Displacement };

// Acts on a click of control button `button` (7 component, 8 case, 9 girder,
// 10 vertical factor, 11 horizontal divisor) with click mode 1 (left button,
// right half), 2 (left button, left half) or 3, 4 (right button: reset).
// False for any other button.
bool apply_girder_view_button(const Model& model, GirderViewKind kind, GirderViewSelection& selection, int button,
                              int click_mode);

// The length of girder g from its first grid point to its last (0 for a
// girder without panels).
double girder_length(const Model& model, int g);
// The width H - B of a girder diagram's extent for length L and horizontal
// divisor Fh: H = L / Fh, B = 0.5 L - 0.4 H - 2.0.
double girder_extent_width(double length, double horizontal_divisor);
// The horizontal divisor that button 11 (larger) gives: Fh x 1.2 rounded, or
// Fh unchanged when the extent would become narrower than a tenth of the
// girder's length (beyond that the width reaches zero and the picture turns
// over).
double larger_horizontal_divisor(double length, double horizontal_divisor);

// The view titles. The force view's head by results state with, when a
// slab-casting state is present, the note that the dead load includes the
// casting loads (its first drawing says they are split automatically).
std::string girder_force_view_title(int results_state, bool casting_state, bool first_drawing);
// The displacement view's head by results state with, when a slab-casting
// state is present, the note that the dead load holds no casting loads.
std::string girder_displacement_view_title(int results_state, bool casting_state);

// The labels the views give buttons 9 ("←" girder "→") and 7 ("↓" component
// "↑"), blank-padded to the button width.
std::string girder_button_label(const Model& model, int g);
std::string force_component_label(int k);
std::string displacement_component_label(int k);

}  // namespace ortelan
