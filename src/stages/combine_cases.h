#pragma once
// The close of a calculation stage: the basic load cases of the general model
// (.Z0D, .Z0R, .Z0F) join the named cases of the case-result members (.Z3D,
// .Z3R, .Z3F), followed by the settlement envelope "[沈下最大]" / "[沈下最小]"
// and its combinations with the dead-plus-live cases of every live kind that
// has them. In a slab-casting run of several stages the cases of every stage
// are collected instead, each casting step adds a subtotal over the casting
// steps so far, and the members are written with the collected cases at the
// last stage.
//
// Case order after an ordinary close (NCN named cases and NLC basic cases on
// entry, the same in all three members):
//   1 .. NCN               the named cases, unchanged
//   NCN+1 .. NCN+NLC       the basic cases, output order shifted by NCN
//   NCN+NLC+1, +2          "[沈下最大]", "[沈下最小]"   (only with a basic case
//                          whose name begins with "沈下")
//   NCN+NLC+2c+1, +2c+2    the combination of the c-th live kind with a base
//                          ("[死+群集+沈最大]" .. "[死+AT活+沈最小]")
#include <cstdint>

namespace ortelan {

struct Model;
struct WorkFileSet;

// The driver's stage values for the stage close.
struct StageCloseStage {
    std::int32_t stage_index = 1;  // the stage, 1-based
    std::int32_t stage_count = 1;  // the stages of the analysis
    // 1 when stage 1 of a casting run analyses the run's own named cases and
    // is no casting step; 0 otherwise.
    std::int32_t first_stage_ordinary = 0;
};

// Closes the stage. Reads and writes the Model's case tables
// (CASE_NAME, CASE_OUTPUT_ORDER, NUMBER_CASE_NAME), the casting tables
// (CASTING_CASE_NAMES, CAST_STEP_FLAG, CombinationWork, NUMBER_CASTING_LOAD)
// and the members .Z0x / .Z3x of `files`. `running_case_count` is the
// driver's count of collected cases of a casting run (in/out).
//
// Returns at once when the model has no basic load case and no casting
// state. A casting run (CASTING_STATE_PRESENT with two or more stages)
// collects; every other call closes its stage in the ordinary way.
//
// Ends the program with status 4 when a member is missing, shorter than its
// counts or cannot be written, with status 5 when a case-result header
// disagrees with the model or a combination base lies outside the named
// cases, and with status 1 when the cases outgrow the named-case table.
void combine_result_cases(Model& model, WorkFileSet& files, const StageCloseStage& stage,
                          std::int32_t& running_case_count);

}  // namespace ortelan
