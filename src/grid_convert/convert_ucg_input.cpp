#include "grid_convert/ucg_conversion.h"

namespace ortelan {

void convert_ucg_input(Model&, WorkFileSet&, const UcgInputNames&) {}

}  // namespace ortelan
