#pragma once
// The slab-casting parts of the member-force tables: the labels of the
// casting steps before each member end (the "前死STEP" row) and the share of
// the casting loads that a dead-load row adds to a member's end forces.
// Internal to the listings library.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace ortelan::listing {

// The casting-step labels of the I and J end of an element.
struct CastingStepLabels {
    std::string i_end, j_end;
};

// The labels of element e: for an end cast in step s the range of the steps
// before it, 1 .. s - 1, in the width that NUMBER_CASTING_STEP chooses
// ("01～05" for step 6 of 12), or s - 1 alone once it has that width ("12"
// for an end never cast in a run of 12 steps); each at most 11 bytes.
CastingStepLabels format_number_range(const Model& m, std::int32_t e);

// Which casting share a case takes, by the leading bytes of its own name.
enum class CastingShare : std::uint8_t {
    none,
    // "前_[死荷重" (the dead loads of the before-composite run): the casting
    // loads of the steps before the end's own step.
    before_step,
    // "[死荷重", "(死+BL荷重)", "(死+AL荷重)", "-(死+BL荷重)", "-(死+AL荷重)":
    // the casting loads from the end's own step on.
    from_step,
};
CastingShare casting_share_of(const Name20& case_name);

// Adds the casting share `share` of a case (casting_share_of its CASE_NAME)
// to the raw end forces of element e: component k (1..6) of the I end to
// `i_force`, component k + 6 of the J end to `j_force`. The share comes from
// the casting subtotal cases (CAST_STEP_FLAG) in ELEMENT_RESULT; a table
// applies its sign to each end's sum afterwards, so both ends keep the sign
// of their own force. Steps before step 1 count as zero, and an end never
// cast takes all steps as before its own.
void add_casting_step_share(const Model& m, std::int32_t k, std::int32_t e, CastingShare share, double& i_force,
                            double& j_force);

}  // namespace ortelan::listing
