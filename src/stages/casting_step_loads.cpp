// The deck loads of a casting step.
#include "model/model.h"
#include "stages/casting.h"

namespace ortelan {

void build_casting_step_loads(Model&, std::string_view, std::int32_t) {}

void handle_slab_step(Model&, std::string_view, std::int32_t) {}

void handle_jack_step(Model&, std::string_view, std::int32_t) {}

}  // namespace ortelan
