#include "influence/dead_load_items.h"

#include "model/model.h"

namespace ortelan {

// Interim: no item is loaded yet.
DeadLoadItems prepare_dead_load_items(const Model& m) {
    DeadLoadItems items;
    items.point_loads = m.NUMBER_POINT_LOAD;
    return items;
}

void prepare_dead_load_target(const Model&, const DeadLoadTargetMode&, std::int32_t, const OrdinateTable&,
                              DeckOrdinateWorkspace&) {}

void apply_dead_load_items(const Model&, const DeadLoadItems&, const DeadLoadTargetMode&, const OrdinateTable&,
                           DeckOrdinateWorkspace&, Cube<double>&, std::int32_t) {}

}  // namespace ortelan
