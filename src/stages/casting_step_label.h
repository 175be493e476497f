#pragma once
// Labels of slab-casting steps and step ranges, as the case names and the
// listings show them: a step written with a width that the number of casting
// steps chooses (more digits keep their own width), and the steps from 1 to n
// in that width, or step n alone once n needs that width.
//
//   steps in the run   width  separator   examples (n of steps)
//   up to 99           2      "～"        "01～03" (3 of 12), "12" (12 of 12)
//   100 to 998         3      "～"        "001～045" (45 of 150), "123" (123 of 150)
//   999 or more        4      "-"         "0001-0007" (7 of 1200)
#include <cstdint>
#include <string>

namespace ortelan {

// The label of casting step `step` in a run of step_count casting steps:
// "07" (of 12), "007" (of 150), "0007" (of 1000), "12345" (of 20000).
std::string casting_step_label(std::int32_t step, std::int32_t step_count);

// The range label of casting steps 1..step (CP932) in a run of step_count
// casting steps.
std::string casting_step_range_label(std::int32_t step, std::int32_t step_count);

// The name of the subtotal case over casting steps 1..step: "Step" + the
// range label + "小計" (CP932).
std::string casting_subtotal_name(std::int32_t step, std::int32_t step_count);

}  // namespace ortelan
