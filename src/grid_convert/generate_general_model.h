#pragma once
// The general beam model of a grid input: nodes at the grid points, girder
// and cross-beam elements with default sections, the third-point (k-point)
// nodes, the materials and the further blocks of the grid input, all written
// as the general model text (member 5 of the work files, .ZAB), which the
// general model reading then takes like any model input.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The numbers of the grid's nodes and elements. F is 10 from 1000 cross
// beams on, else 1. The node of girder g at cross beam s is 1000·F·g + s with
// the girder first (the default), or 100·s + g with the cross beam first; a
// girder element takes the number of the node where its panel starts, a
// cross-beam element that number plus cross_beam_offset.
struct GridNumbering {
    std::int32_t F = 1;
    bool girder_first = true;
    std::int32_t cross_beam_offset = 30000;

    std::int32_t node(std::int32_t g, std::int32_t s) const { return girder_first ? 1000 * F * g + s : 100 * s + g; }
    std::int32_t first_k_point() const { return 900000 * F + 1; }
};

// F and the cross-beam offset as the grid's counts give them: 30000·F below
// 30 girders, 1000·F·NG otherwise.
GridNumbering grid_numbering(std::int32_t number_girder, std::int32_t number_sway, bool girder_first);

// A generated node or element name: the parts joined one after the other,
// each left-adjusted, the text cut to 20 bytes on a character boundary and
// stripped of trailing blanks after every part ("G1" "-" "S3" gives G1-S3;
// the element names G1-S3&G1-S4 and SG1-S3&G2-S3 are joined the same way).
std::string join_generated_name(std::initializer_list<std::string_view> parts);

// Main and secondary bending stiffness, area and torsion constant of the
// default sections, held in single precision as the sections are.
inline const double GIRDER_MAIN_STIFFNESS = static_cast<double>(0.03f);
inline const double SWAY_MAIN_STIFFNESS = static_cast<double>(0.01f);
inline const double DEFAULT_SECTION_CONSTANT = static_cast<double>(1.0E-6f);

// The end of the generation on an input error: `lines` in the check listing
// between blank lines, then the fatal input path (box, editor, exit status 1).
[[noreturn]] void stop_generation(WorkFileSet& files, const std::vector<std::string>& lines);

// Generates the model of the grid in `m` and writes its text on member 5
// (open and at its start), in this order: the banner and [MATERIAL]
// (read_grid_material); the "_ROT" rotation of a plane grid (characters 4-7 of
// `line_file_ext_name` "_ROT" or "_rot": the last girder's chord from the
// first to the last cross line put on +X); grid nodes, k-point nodes, girder
// and cross-beam elements each with its default section; the further blocks
// ([GRID_SECTION] with the bend check, [SECTION], [ARCH], [NODE], [ELEMENT]);
// [COORDINATE], [ELEMENT], [TYPE], [SECTION]; GRID_NODE and GRID_POINT_MAP
// turned into node numbers; [LOCAL_AXIS], the spans and [BOUNDARY]
// (read_grid_span_and_boundary); the pass-through blocks; [GRID_COOR].
//
// Input errors end the run on the fatal input path (exit status 1): a table
// that would grow beyond its capacity (nodes, elements, sections), an element
// or section number given twice, and an error in one of the further blocks.
void generate_general_model(Model& m, WorkFileSet& files, bool girder_first, std::string_view line_file_ext_name);

}  // namespace ortelan
