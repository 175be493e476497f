#include "grid_input/arch_reading.h"

namespace ortelan {

void read_lateral_row(ArchReading&, const std::string&, LateralKind) {}

}  // namespace ortelan
