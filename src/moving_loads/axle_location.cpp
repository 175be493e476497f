#include "moving_loads/axle_location.h"

namespace ortelan {

void locate_axles(bool, std::int32_t, std::int32_t, double, std::int32_t, const Vec<double>&, std::int32_t,
                  const Vec<double>&, Vec<std::int32_t>&, Vec<double>&) {}

double train_car_length(const TrainDefinition&) { return 0.0; }

TrainFormation build_train_formation(const TrainDefinition&, std::int32_t) { return {}; }

void position_load_effect(const TrainFormation&, std::int32_t, const CurrentSection&, const TrainRoute&,
                          const TrainPlacement&, const TrainRoute*, const TrainPlacement&, AxleScratch&,
                          double effect[12]) {
    for (int c = 0; c < 12; ++c) effect[c] = 0.0;
}

}  // namespace ortelan
