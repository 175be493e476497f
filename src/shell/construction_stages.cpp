// The construction stages of composite girders on the driver's side: which
// set-up and which per-stage step a girder type has, and the common end of a
// set-up whose blocks hold errors.
#include "shell/construction_stages.h"

#include "model_input/block_frame.h"

namespace ortelan {

void set_up_construction_stages(AnalysisContext& c) {
    switch (c.model.GIRDER_TYPE) {
        case GIRDER_BEFORE_COMPOSITE:
            set_up_slab_casting(c);
            break;
        case GIRDER_TIME_DEPENDENT:
            set_up_time_dependent_stages(c);
            break;
        default:
            break;
    }
}

void prepare_construction_stage(AnalysisContext& c, std::int32_t stage) {
    switch (c.model.GIRDER_TYPE) {
        case GIRDER_BEFORE_COMPOSITE:
            prepare_casting_step(c, stage);
            break;
        case GIRDER_TIME_DEPENDENT:
            prepare_time_dependent_stage(c, stage);
            break;
        default:
            break;
    }
}

void stop_on_stage_block_errors(AnalysisContext& c, std::string_view count_text, std::string_view box_title,
                                std::int32_t error_count) {
    stop_reading_with_count(c.files, count_text, error_count, box_title);
}

}  // namespace ortelan
