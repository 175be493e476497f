#pragma once
// Drawing the frame model into the input's text window: elements, deck lines,
// element and node numbers, node marks, hinges at released ends, supports,
// girder, cross-beam and deck-line names, the axes triad, the deformed shape
// over the undeformed one, and the one drawing at the start of a calculation.
#include "graphics/graphics_state.h"
#include "graphics/view_geometry.h"
#include "model/model.h"
#include "runtime/arrays.h"

namespace ortelan {

// The display arrays built from the model: points (the nodes, then for a grid
// model the deck-line points (l, s) at row NUMBER_NODE + (l - 1) x
// NUMBER_SWAY + s) in the display frame (a model point (X, Y, Z) as
// (-X, -Y, Z)); segments (the elements with I, J, K, then the deck-line pieces
// between consecutive cross beams whose SWAY_FLAG is false); per deck line the
// row of its last point and of its last segment.
struct DisplayModel {
    int n = 0;  // points
    int m = 0;  // segments
    Mat<double> points;              // [n, 3]
    Vec<Logical> point_flag;         // [n] NODE_UNUSED for nodes, false for deck points
    Vec<Logical> orientation_only;   // [n] a node that only orients element axes: no node mark
    Mat<std::int32_t> segments;      // [m, 3] point rows I, J, K
    Vec<std::int32_t> segment_nodes; // [m] 2
    Vec<Logical> segment_flag;       // [m] false
    Vec<std::int32_t> line_last_point;    // [NUMBER_LINE]
    Vec<std::int32_t> line_last_segment;  // [NUMBER_LINE]
};

// Marks in `orientation_only` (sized n, false elsewhere) the nodes that are
// the third point K of some element and an end of none: they only orient
// element axes (such as a generated "k_Pt") and are not drawn as nodes.
void mark_orientation_only_nodes(const Model& model, DisplayModel& display);

// Builds the display arrays; deck-line Z is 0 when the analysis is plane.
DisplayModel build_display_model(const Model& model, bool analysis_3d);

// Draws segments, element numbers, node marks and numbers, hinges, supports
// and the girder, cross-beam and deck-line names from the projected points
// (`screen`, rows as in `display`) in the window's coordinates.
void draw_model_with_labels(GraphicsState& gs, const Model& model, const DisplayModel& display,
                            const Mat<double>& screen, const ViewWindow& window);

// Draws the axes triad from its projected tips (3 x 3: X, Y, Z) and then the
// button row.
void draw_axes_triad(GraphicsState& gs, const Mat<double>& triad_screen, const ViewWindow& window);

// The undeformed shape in grey and the deformed one in the element colour;
// `screen` holds 2 x NUMBER_NODE rows: the projected nodes, then the projected
// displacement vectors of the same nodes. Node marks, hinges and supports on
// the undeformed shape.
void draw_deformed_shape(GraphicsState& gs, const Model& model, double scale, const DisplayModel& display,
                         const Mat<double>& screen, const ViewWindow& window);

// At the start of a calculation: clears the display requests, enables the
// Display menu and its view items, and draws the model once from the view
// (1, 1, 1) at zoom 0.6 with its triad and button row. Waits for nothing.
void draw_model_during_calculation(GraphicsState& gs, const Model& model, bool analysis_3d);

}  // namespace ortelan
