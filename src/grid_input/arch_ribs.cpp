#include "grid_input/arch_reading.h"

namespace ortelan {

void generate_arch_ribs(ArchReading&) {}

void read_arch_section_row(ArchReading&, const std::string&) {}

void warn_uncovered_ribs(ArchReading&) {}

}  // namespace ortelan
