#include "grid_convert/ucg_conversion_files.h"

namespace ortelan {

void write_ucg_conversion_files(Model&, WorkFileSet&, const UcgCards&, const UcgInputNames&) {}

}  // namespace ortelan
