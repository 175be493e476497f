// The casting state of a slab-casting run and the section constants of a step.
#include "model/model.h"
#include "stages/casting.h"

namespace ortelan {

void build_casting_state(Model&) {}

void blend_step_section_constants(Model&, std::int32_t) {}

}  // namespace ortelan
