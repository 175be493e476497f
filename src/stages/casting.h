#pragma once
// Slab casting of a before-composite grid run: the casting positions along
// the girders, the casting steps, the casting state built from both, the
// section constants of a step and the deck loads of a step.
#include <cstdint>
#include <string_view>

#include "stages/stage_blocks.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// The casting positions block. Presence: counts the position lines
// (NUMBER_CASTING_POSITION) and sets SLAB_POSITION_FOUND, writes nothing.
// Reading: fills the CastingPositionTable (created by the caller at
// NUMBER_GIRDER x NUMBER_CASTING_POSITION with CAST_POS_COUNT 0), reports
// errors in the check listing and counts them.
void read_grid_slab_load_position(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass);

// The tables the reading passes fill, created at the extents their counting
// passes found: the positions (CAST_POS_COUNT 0), and the steps (counts 0,
// STEP_HEADER_VALUE_2 999; STEP_LOAD_VALUE with room for a typed line and for
// one value per girder, since each line is read in the method where it
// stands).
void create_casting_position_table(Model& m);
void create_casting_step_table(Model& m);

// The casting steps block. Presence: counts the steps (NUMBER_CASTING_STEP),
// the largest line counts of a step (MAX_STEP_ITEM_1..3, at least 2 each) and
// STEP_LOAD_METHOD, sets SLAB_STEP_FOUND, writes nothing. Reading: fills the
// CastingStepTable (created by the caller), adds each step's distinct load
// names to NUMBER_CASTING_LOAD, reports errors and counts them.
void read_grid_slab_load_step(Model& m, WorkFileSet& files, std::int32_t& error_count, StageBlockPass pass);

// A typed casting-load line keeps its values in places 1..6 of
// STEP_LOAD_VALUE and its kind (1.1 surface, 2.1 line, 3.1 point) in this
// place; the per-girder method keeps one value per girder.
inline constexpr std::int32_t STEP_LOAD_KIND_PLACE = 8;

// Whether a casting-load method text (STEP_LOAD_METHOD) reads typed casting
// loads: it begins with "面"; any other reads one value per girder.
bool is_typed_load_method(std::string_view method);

// Fills the CastingState (all but CAST_STEP_FLAG) from the positions and the
// composite lines of the steps; the tables exist at their shapes.
void build_casting_state(Model& m);

// The bare-girder constants of every section kept (BASE_SECTION_*, created
// at NUMBER_SECTION) before the composite section block is read into the
// section table, and put back into it.
void keep_base_section_constants(Model& m);
void restore_base_section_constants(Model& m);

// The section constants of casting step k (1..NUMBER_CASTING_STEP): the base
// constants, with the girder panels composite as far as step k makes them.
void blend_step_section_constants(Model& m, std::int32_t k);

// The deck loads and named load cases of casting step `step` (typed method),
// `label` being the step's number as the case names show it.
void build_casting_step_loads(Model& m, std::string_view label, std::int32_t step);

// The per-girder casting loads and the jack loads of a step: they carry no
// loads in this program.
void handle_slab_step(Model& m, std::string_view label, std::int32_t step);
void handle_jack_step(Model& m, std::string_view label, std::int32_t step);

}  // namespace ortelan
