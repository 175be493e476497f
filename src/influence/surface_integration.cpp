#include "influence/surface_integration.h"

#include "model/model.h"

namespace ortelan {

// Interim definitions; the kernel follows.
void integrate_surface_load_on_influence_surface(const Model&, const OrdinateTable&, const SurfacePanelLoad&,
                                                 DeckOrdinateWorkspace& ws) {
    ws.SURFACE_TOTAL = ws.SURFACE_POSITIVE = ws.SURFACE_NEGATIVE = SideVector{};
}
void integrate_triangle_by_sign(const double*, const double*, double, double, double, double, double&, double&) {}

}  // namespace ortelan
