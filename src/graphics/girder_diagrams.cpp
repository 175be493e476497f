#include "graphics/girder_diagrams.h"

namespace ortelan {

std::array<int, 4> force_diagram_slots(const Model&, int) { return {0, 0, 0, 0}; }
std::array<int, 4> displacement_diagram_slots(const Model&, int) { return {0, 0, 0, 0}; }
ForceDiagramScale find_force_extremes(const Model&, const GirderViewSelection&) { return {}; }
DisplacementDiagramScale find_displacement_scale(const Model&, const GirderViewSelection&) { return {}; }
void draw_girder_force_diagram(GraphicsState&, const Model&, const GirderViewSelection&, double, double,
                               const ViewWindow&) {}
void draw_girder_displacement_diagram(GraphicsState&, const Model&, const GirderViewSelection&, double,
                                      const ViewWindow&) {}

}  // namespace ortelan
