/*
 * Fills the model's material table and writes it out as a general [MATERIAL] block on the model
 * text. The table is first set to the defaults of the material type, then the rows of the input
 * block are appended behind them, so a default name counts as used when a row repeats it. Refused
 * rows are listed and counted while the block is read. The count is judged once afterwards, before
 * the table is written, so the block is written when no row was refused.
 */
#include "grid_input/read_grid_material.h"

#include <string>
#include <string_view>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader MATERIAL_BLOCK_HEADER = grid_block_header("[MATE");
// A table line in the format of read_grid_material takes 12 + 10 + 20 + 2 * 17 = 76 bytes, and the
// end line is fitted to the same width.
constexpr std::size_t MATERIAL_TEXT_WIDTH = 76;

struct Texts {
    std::string banner = "! ORTELAN_SOLVERX VERSION 2001 ";
    std::string material_banner =
        to_cp932("!***********************          材料特性の入力        ******************* ");
    std::string header = to_cp932("[MATERIAL] 材料番号  材料名               ") + "YOUNG  E            POSSION_RATIO ";
    std::string end = fit_to_width("[END MATERIAL]", MATERIAL_TEXT_WIDTH);
    std::string block_title = to_cp932("201.材料データ[MATERIAL]");
    std::string unknown_input = to_cp932(" Unknown input in 201.材料データ[MATERIAL]");
    std::string used_before = to_cp932(" 201.材料データ[MATERIAL] Name of Material is used before: ");
    std::string beyond_capacity =
        to_cp932(" 201.材料データ[MATERIAL] Too many materials for the material table, MAX_MATERIAL =");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The table is indexed from 1, so the raised count is the index of the new row: with one default
// present, the first row read goes to 2. read_material_rows checks the capacity before it calls
// this.
void add_material(Model& m, std::string_view name, double e, double nu) {
    const std::int32_t i = ++m.NUMBER_MATERIAL;
    m.MATERIAL_NAME(i) = Name20(name);
    m.MATERIAL_E(i) = e;
    m.MATERIAL_NU(i) = nu;
}

// The materials every grid model has, by its material type.
void set_default_materials(Model& m) {
    const GridCommon& c = m.grid_common();
    const std::string& type = c.MATERIAL_TYPE.padded();
    // Starting from zero drops what the table held, so the defaults take the first indexes and a
    // second call does not add them twice.
    m.NUMBER_MATERIAL = 0;
    // The plus sign is part of the prefix: METAL+RC gets both materials, while METAL alone falls
    // to the last branch and gets STEEL.
    if (starts_with(type, "METAL+")) {
        add_material(m, "STEEL", c.METAL_E, c.METAL_V);
        add_material(m, "CONCRETE", c.CONCRETE_E, c.CONCRETE_V);
    } else if (starts_with(type, "PC") || starts_with(type, "RC")) {
        add_material(m, "CONCRETE", c.CONCRETE_E, c.CONCRETE_V);
    } else {
        add_material(m, "STEEL", c.METAL_E, c.METAL_V);
    }
}

// Reads the rows of the block; returns the number of refused rows.
std::int32_t read_material_rows(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    std::int32_t errors = 0;
    BlockInput block(files);
    if (!block.find(MATERIAL_BLOCK_HEADER)) return 0;
    // The callback returns nothing that could end the row loop, so this flag makes it pass over
    // the remaining rows once the table is full; those rows are not checked or counted.
    bool full = false;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        if (full) return;
        std::string name;
        double e = 0.0;
        double nu = 0.0;
        FreeReader r(row);
        if (!r.next_text(name, MATERIAL_ROW_NAME_WIDTH).next(e).next(nu).ok()) {
            // An empty line, the message, a line of four blanks, and the row
            // on a line of its own.
            chk.write_line("");
            chk.write_line(free_line({t.unknown_input}));
            chk.write_line("    ");
            chk.write_line(trim(row));
            write_non_finite_note(chk, row);
            ++errors;
            return;
        }
        // A name is compared whole, case by case (a longer one never matches).
        if (const std::int32_t earlier = find_line_index_silently(name, m.NUMBER_MATERIAL, m.MATERIAL_NAME);
            earlier > 0) {
            chk.write_line(t.used_before);
            chk.write_line("    " + std::string(m.MATERIAL_NAME(earlier).trimmed()));
            ++errors;
            return;
        }
        // Tested after the name, so a repeated name is reported as such even when the table is
        // full.
        if (m.NUMBER_MATERIAL >= m.MAX_MATERIAL) {
            // The table is full: this row and the rest of the block are not read.
            report_capacity_error(chk, t.beyond_capacity, m.MAX_MATERIAL, row, errors);
            full = true;
            return;
        }
        add_material(m, name, e, nu);
    });
    return errors;
}

}  // namespace

void read_grid_material(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& zab = files.text(WF_ZAB);
    zab.write_line(t.banner);
    zab.write_line(t.material_banner);

    set_default_materials(m);
    const std::int32_t errors = read_material_rows(m, files);
    if (errors > 0) stop_grid_block(files, t.block_title, errors);

    zab.write_line(t.header);
    for (std::int32_t i = 1; i <= m.NUMBER_MATERIAL; ++i)
        zab.write_line(format_line("(I12,10X,A20,2F17.6)", {i, m.MATERIAL_NAME(i), m.MATERIAL_E(i), m.MATERIAL_NU(i)}));
    zab.write_line(t.end);
}

}  // namespace ortelan
