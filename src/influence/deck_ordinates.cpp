#include "influence/deck_ordinates.h"

#include "model/model.h"

namespace ortelan {

// Interim definitions; the kernels follow.
std::int32_t is_girder_end_or_support(const Model&, std::int32_t, std::int32_t, std::int32_t) { return 0; }
double jump_shear_ordinate(const Model&, const OrdinateTable&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           double v) {
    return v;
}
void interpolate_ordinates_at_girder_ends(const Model&, const OrdinateTable&, DeckOrdinateWorkspace&) {}
void interpolate_ordinates_at_cross_section(const Model&, const OrdinateTable&, LineSetId, DeckOrdinateWorkspace&) {}

}  // namespace ortelan
