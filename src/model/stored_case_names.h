#pragma once
// The start of a result store as the readers of its case names see it: a
// 256-byte title, nine 32-bit integers (the stored run's capacities), the
// count N and N case names of 20 bytes. Read by the named load-case build of
// a grid run and by the reload of stored results.
#include <cstdint>
#include <vector>

#include "model/model.h"
#include "runtime/workfile.h"

namespace ortelan {

// Reads the case names from the store's current position (its start). False
// when a read fails or N lies outside 0..max_count; `names` then holds what
// was read so far.
bool read_stored_case_names(BinaryFile& store, std::int32_t max_count, std::vector<Name20>& names);

}  // namespace ortelan
