#pragma once
// The basic result tables of the output listing, for a run without named
// load cases: displacements and reactions per node, end forces per element,
// one table per load case in LOAD_CASE_OUTPUT_ORDER, rows in NODE_SORTED_ORDER
// and ELEMENT_SORTED_ORDER. They read the .Z0D, .Z0R and .Z0F records of the
// stage whole into CASE_NODE_RESULT and CASE_ELEMENT_FORCE (created here when
// the driver has not created them with room for the stage).
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/arrays.h"
#include "runtime/workfile.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Reads `cases` records of a basic-case member (.Z0D, .Z0R, .Z0F) from the
// file's position: each the case's number, then `width` values for each of
// `rows` entities, into table(row, first_column + case - 1, 1..width). A
// record that ends early or cannot be read ends the program with status 4
// and `failure` as the reason.
void read_load_case_records(BinaryFile& file, std::int32_t cases, std::int32_t rows, int width,
                            std::int32_t first_column, Cube<double>& table, const std::string& failure);

// Where a basic-case member first holds a value that is not a finite number:
// the case number of its record and the value's place in the record (1 is
// the first value after the case number).
struct LoadCaseValuePlace {
    std::int32_t case_number = 0;
    std::int64_t value = 0;
};

// One pass over the first `cases` records of `width` values of a basic-case
// member, read in place (the file's own position stays): the first NaN or
// infinity. nullopt when every value is finite, or when the records cannot be
// read (their readers report that).
std::optional<LoadCaseValuePlace> find_non_finite_load_case_value(BinaryFile& file, std::int32_t cases,
                                                                  std::int64_t width);

void write_displacement_reaction_tables(Model& model, WorkFileSet& files);
void write_beam_end_force_tables(Model& model, WorkFileSet& files);

}  // namespace ortelan
