#pragma once
// Blocks [SECTION], [MATERIAL] and [TYPE]: the section and material tables
// and the assignment of a section and a material to elements.
#include <cstdint>
#include <string_view>

#include "model_input/block_frame.h"

namespace ortelan {

struct Model;

// Defaults of every section entry of the capacity (A, Iy, Iz, J) and of every
// material entry (E, second constant).
inline constexpr double SECTION_DEFAULT_AREA = 0.0;
inline constexpr double SECTION_DEFAULT_IY = 0.0;
inline constexpr double SECTION_DEFAULT_IZ = 1.0E-6;
inline constexpr double SECTION_DEFAULT_J = 1.0E-6;

// Sets the defaults, reads [SECTION], [MATERIAL] and [TYPE] (each after its
// "Check [...]" line in the check listing), and takes the fatal input stop
// ("[TYPE] [SECTION] [MATERIAL] Error in Your Data,") when READ_ERROR_COUNT
// is then positive.
void read_type_section_material(Model& model, WorkFileSet& files, GeneralModelReadState& state);

// [SECTION] rows appended after the entries present (NUMBER_SECTION).
void read_section(Model& model, WorkFileSet& files, GeneralModelReadState& state);
// [MATERIAL] rows appended after the entries present (NUMBER_MATERIAL).
void read_material(Model& model, WorkFileSet& files, GeneralModelReadState& state);
// [TYPE]: ELEMENT_SECTION and ELEMENT_MATERIAL of ranges of elements.
void read_type(Model& model, WorkFileSet& files, GeneralModelReadState& state);

// The position [TYPE] uses for a section number: the first user section that
// holds it, else the number itself as a position -- except that neither ever
// gives the spring elements' pseudo section (0 then, which the model check
// reports as an unknown section).
std::int32_t type_section_position(const Model& model, std::int32_t number);
// The same for a material number (no exception).
std::int32_t type_material_position(const Model& model, std::int32_t number);

}  // namespace ortelan
