#include "grid_input/read_fatigue.h"

namespace ortelan {

void read_fatigue(Model& m, WorkFileSet&, std::int32_t&) { m.NUMBER_FATIGUE_LANE = 0; }

}  // namespace ortelan
