#include "grid_input/arch_reading.h"

namespace ortelan {

struct ArchColumnRows::State {};

ArchColumnRows::ArchColumnRows(ArchReading& r) : r_(r), state_(std::make_unique<State>()) {}
ArchColumnRows::~ArchColumnRows() = default;

void ArchColumnRows::start_row(const std::string&) {}

bool ArchColumnRows::expecting_line() const { return false; }

void ArchColumnRows::take_line(const std::string&) {}

}  // namespace ortelan
