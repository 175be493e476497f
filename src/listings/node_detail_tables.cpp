#include "listings/detail_tables.h"

namespace ortelan {

void write_reaction_displacement_details(Model&, WorkFileSet&, const DetailTableRun&) {}

}  // namespace ortelan
