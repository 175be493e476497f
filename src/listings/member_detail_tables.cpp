#include "listings/detail_tables.h"

namespace ortelan {

void write_member_force_details(Model&, WorkFileSet&, const DetailTableRun&) {}

}  // namespace ortelan
