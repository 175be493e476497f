#include "moving_loads/train_block.h"

namespace ortelan {

TrainBlockDetection detect_train_block(TextFile&) { return {}; }

TrainBlockReading read_train_block(const Model&, TextFile&, TextFile&, std::int32_t&) { return {}; }

void get_standard_train(std::string_view, std::int32_t&, double&, double&, Vec<double>&, Vec<double>&) {}

void warn_train_not_analysed(TextFile&, bool, TrainWarning&, std::string_view) {}

}  // namespace ortelan
