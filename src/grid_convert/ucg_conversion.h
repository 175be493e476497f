#pragma once
// The conversion of a card-image grid input (.ucg): one call converts one
// data set into the model and grid tables, writes the generated general
// model (.ZUC) and the grid input export, and builds the named load cases.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/ucg_deck_lines.h"
#include "grid_convert/ucg_deck_loads.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The names the conversion is given (CP932, without blank padding) and the
// input file itself, whose own first line is the header card.
struct UcgInputNames {
    std::string INPUT_BASE_NAME;
    std::string INPUT_STEM;
    std::filesystem::path INPUT_FILE;
};

// The records of the cleaned copy and the ranges that the passes of one call
// read (indices into `records`, each range [begin, end)).
struct UcgCards {
    std::vector<std::string> records;
    std::size_t pass1_begin = 0;  // the card after this set's title card
    std::size_t set_begin = 0;    // passes 2, 4 and 5
    std::size_t set_end = 0;      // this set's "END" card, or the end of the file
    std::size_t point_begin = 0;  // pass 3: this set, or the first set after a "P-REPLACE " card
    std::size_t point_end = 0;
};

// The working state of one call, shared by its passes.
struct UcgConversion {
    double u = 1.0;  // force factor: 1.0 with "SI" in the header card, else 9.80665
    bool p_replace = false;
    std::int32_t node_count = 0;
    std::int32_t member_count = 0;
    std::int32_t error_count = 0;
    UcgDeckLines lines;
    UcgDeckLoads loads;
};

// The cross beam of a card-image node number: node numbers are 100 x cross
// beam + position on it.
inline std::int32_t card_node_sway(std::int32_t node_number) { return node_number / 100; }

// Converts the data set of this pass: GIRDER_TYPE 1 on entry reads the first
// set (and makes it 2 when the title card has "PRE"); any other value reads
// the second set and makes it 3. The cleaned copy is member 1, the .ZUC
// member 6 (open, at its start), the check listing member 3. Input errors end
// the run (exit status 1) before any file is written. The model is left a
// plane grid (MODEL_3D false) whose girders own their grid points
// (GIRDER_STATION_MAP(g, s) = g).
void convert_ucg_input(Model& m, WorkFileSet& files, const UcgInputNames& names);

// "この *.UCG ファイルが変換できません.", the caption of the stops that point
// at the check listing, "PRESS <ENTER> KEY TO Exit ...See *.CHK ", and the
// lead of the listing line that shows a card, " 入力データ = " (CP932).
const std::string& ucg_refusal_text();
const std::string& ucg_listing_caption();
const std::string& ucg_card_lead();

// An input error of one card: the check listing gets a blank line, the
// message (CP932) and " 入力データ = " with the card without trailing blanks;
// the box shows the refusal text and the message, captioned as above; the
// run ends with exit status 1 without the editor.
[[noreturn]] void stop_on_card_error(WorkFileSet& files, std::string_view card, std::string_view message);

// The same for an error that belongs to no single card.
[[noreturn]] void stop_on_ucg_error(WorkFileSet& files, std::string_view message);

// A warning about one card in the check listing: the message and the card.
void write_card_warning(WorkFileSet& files, std::string_view card, std::string_view message);

}  // namespace ortelan
