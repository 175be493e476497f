// The creep, shrinkage and temperature stages of a composite girder.
#include "shell/construction_stages.h"

namespace ortelan {

void set_up_time_dependent_stages(AnalysisContext&) {}

void prepare_time_dependent_stage(AnalysisContext&, std::int32_t) {}

}  // namespace ortelan
