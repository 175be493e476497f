#pragma once
// Block [SPRING_ELEMENT]: elements that join two nodes through a 6 x 6
// stiffness matrix of their own instead of a section and a material.
#include <cstdint>

#include "model_input/block_frame.h"

namespace ortelan {

struct Model;

// Spring elements are numbered upward from this base (or from the largest
// beam element number when that is higher).
inline constexpr std::int32_t SPRING_ELEMENT_NUMBER_BASE = 60000;

// SECTION_NUMBER of the pseudo section "SPRING_ELEMENT" that every spring
// element refers to. User sections are numbered 1 or more, so no lookup of a
// user's section number ever finds it.
inline constexpr std::int32_t SPRING_SECTION_NUMBER = 0;

// Whether section entry s is the spring elements' pseudo section.
bool is_spring_pseudo_section(const Model& model, std::int32_t s);

// Appends the spring elements of [SPRING_ELEMENT] to the element table (after
// the beam elements of [ELEMENT]; end nodes as user node numbers, found by
// node name; ELEMENT_MATERIAL = -s for the spring's matrix s of
// SPRING_ELEMENT_K; ELEMENT_SECTION = the pseudo section's position;
// ELEMENT_IMPACT_GROUP = 1), fills SPRING_ELEMENT_K (every matrix of the
// capacity first 0 with 1.0E100 on the diagonal) and, when a spring exists,
// appends the pseudo section. Then, when READ_ERROR_COUNT is positive (the
// errors of [COORDINATE] and [ELEMENT] included), lists the count and takes
// the fatal input stop ("216.連成バネ Error in Your Data,").
void read_spring_element(Model& model, WorkFileSet& files, GeneralModelReadState& state);

}  // namespace ortelan
