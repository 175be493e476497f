#pragma once
// The girder diagrams of a deck-grid model: the section forces (one
// component along one main girder, for one named case or the composite
// selection of up to four curves, with the dead load split by slab-casting
// step) and the displacements at the girder's grid points. The scale
// functions give the vertical scales and the extent that the views hand to
// set_view_window; the draw functions draw into the window the view has
// just set and end with the button row. Everything runs on the user thread.
#include <array>
#include <string_view>

#include "graphics/graphics_state.h"
#include "graphics/view_geometry.h"
#include "model/model.h"

namespace ortelan {

// The girder and one view of a girder diagram, kept by the driver between
// the entries of one result display.
struct GirderViewSelection {
    int girder = 1;
    double vertical_factor = 1.0;     // Fv: multiplies the vertical scales
    double horizontal_divisor = 1.0;  // Fh: divides the girder length for the extent
    int case_selector = 1;            // 1 .. NUMBER_CASE_NAME, or NUMBER_CASE_NAME + 1 the composite selection
    int component = 7;                // forces 1 .. 7 (7 = My with Sz), displacements 1 .. 6
};

// The extent of a girder diagram (centre and width) for set_view_window.
struct DiagramExtent {
    double xc = 0, yc = 0, xw = 0, yw = 0;
};

struct ForceDiagramScale {
    double main_scale = 0;   // sm
    double shear_scale = 0;  // ss (magnification x s x Fv; component 7 only meaningful)
    DiagramExtent extent;
};

struct DisplacementDiagramScale {
    double scale = 0;  // sd
    DiagramExtent extent;
};

// The four slot cases of a force diagram: the selected case in slot 1, or
// the composite selection (DIAGRAM_CASE_RANGE) when the selector is past
// the named cases; 0 or less is an empty slot.
std::array<int, 4> force_diagram_slots(const Model& model, int case_selector);
// The same for the displacement diagram (X1 - 2, X2 - 2, X3, X4, or the last
// named case alone when X1 is 2 or less).
std::array<int, 4> displacement_diagram_slots(const Model& model, int case_selector);

ForceDiagramScale find_force_extremes(const Model& model, const GirderViewSelection& selection);
DisplacementDiagramScale find_displacement_scale(const Model& model, const GirderViewSelection& selection);

// The component names of the two diagrams (4 bytes each, as the button
// labels and the ruler header show them): forces 1 .. 7 (" Nx " .. "MySy"),
// displacements 1 .. 6 (" Ux " .. " θz", CP932); blank outside.
std::string_view force_component_name(int component);
std::string_view displacement_component_name(int component);

// Dead-load class of a drawn slot while a slab-casting state is present:
// 1 before-composite dead load, 2 after-composite dead load (or dead plus
// live), 0 neither. A slot without a case (0 or less) is class 1 in slot 3
// and class 2 otherwise; a named case is classed by the start of its name.
int classify_case_name(const Model& model, int slot, int case_number);

// The casting-step part of a panel-end value: for girder g, panel p, end
// force e (1 .. 12) at `end` (1 the panel's start, 2 its end) adds to y the
// share (times `scale`) of the dead load of the casting steps that falls in
// `casting_class` for the step of the panel part meeting that end, and sets
// y_other to the same base value with the share of the panel's other part.
// A part never cast (step N + 1) counts wholly as before-composite load.
void get_casting_step_value(const Model& model, int casting_class, int g, int p, double scale, int end_force, int end,
                            double& y, double& y_other);

void draw_girder_force_diagram(GraphicsState& gs, const Model& model, const GirderViewSelection& selection,
                               double main_scale, double shear_scale, const ViewWindow& window);
void draw_girder_displacement_diagram(GraphicsState& gs, const Model& model, const GirderViewSelection& selection,
                                      double scale, const ViewWindow& window);

}  // namespace ortelan
