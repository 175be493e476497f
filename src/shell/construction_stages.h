#pragma once
// Construction stages of composite girders, on the driver's side: the set-up
// at the start of the calculation (after the stage count has been set to 1
// and any casting state cleared) and the step at the head of every stage,
// each chosen by GIRDER_TYPE. Slab casting (type 2) and the time-dependent
// stages (type 5) have them; every other type runs one stage as it stands.
#include <cstdint>
#include <string_view>

#include "shell/analysis_steps.h"

namespace ortelan {

// Reads and checks the construction-stage blocks, creates the stage tables
// and sets run.STAGE_COUNT. Ends the program on input errors in the blocks.
void set_up_construction_stages(AnalysisContext& c);

// The stage's section constants and loads, before its solution phase.
void prepare_construction_stage(AnalysisContext& c, std::int32_t stage);

// The halves of each kind (time_dependent_stages.cpp, slab_casting_stages.cpp).
void set_up_time_dependent_stages(AnalysisContext& c);
void prepare_time_dependent_stage(AnalysisContext& c, std::int32_t stage);
void set_up_slab_casting(AnalysisContext& c);
void prepare_casting_step(AnalysisContext& c, std::int32_t stage);

// The end of a set-up whose blocks hold errors: the count in the check
// listing (two empty records, count_text followed by the count, an empty
// record), then the box (box_title followed by the common advice), the check
// listing in the editor and exit status 1. Texts in CP932.
[[noreturn]] void stop_on_stage_block_errors(AnalysisContext& c, std::string_view count_text,
                                             std::string_view box_title, std::int32_t error_count);

}  // namespace ortelan
