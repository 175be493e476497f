// The slab-casting steps of a before-composite run.
#include "shell/construction_stages.h"

namespace ortelan {

void set_up_slab_casting(AnalysisContext&) {}

void prepare_casting_step(AnalysisContext&, std::int32_t) {}

}  // namespace ortelan
