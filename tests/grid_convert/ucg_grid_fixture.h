#pragma once
// A card-image conversion run on a file written by the test: the input as
// the user wrote it and its cleaned copy (member 1), the check listing, the
// .ZUC and the run's other members in a temporary folder, the tables sized
// as the pre-scan sizes them from the first data set, and the scripted
// platform that answers the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {

// The input as the run's cleaning leaves it: blank and "!" lines dropped,
// TABs as blanks, "/" as "_", trailing blanks cut.
inline std::vector<std::string> cleaned_lines(const std::vector<std::string>& raw) {
    std::vector<std::string> out;
    for (std::string line : raw) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        std::replace(line.begin(), line.end(), '/', '_');
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '!') continue;
        out.emplace_back(trim_right(line));
    }
    return out;
}

// The capacities the pre-scan gives a card-image input (its first data set
// up to "END"), and the tables.
inline void size_like_prescan(Model& m, const std::vector<std::string>& cleaned) {
    std::int64_t points = 200, members = 200, nodes = 0, elements = 0, sways = 1, girders = 1;
    for (const std::string& card : cleaned) {
        if (starts_with(card, "END")) break;
        if (card_keyword_is(card, 1, "CONTROL   ")) {
            nodes = read_card_integer(card, 11, 15).value_or(0);
            elements = read_card_integer(card, 16, 20).value_or(0);
            sways = read_card_integer(card, 26, 30).value_or(0) + 1;
            girders = read_card_integer(card, 31, 35).value_or(0) + 1;
        } else if (starts_with(card, "POINT")) {
            ++points;
        } else if (starts_with(card, "MEMBER")) {
            ++members;
        }
    }
    const std::int64_t s = std::max<std::int64_t>(sways, 1000), g = std::max<std::int64_t>(girders, 20);
    m.MAX_NODE = static_cast<std::int32_t>(std::max(nodes + 2, points));
    m.MAX_ELEMENT = static_cast<std::int32_t>(std::max(elements + 1, members));
    m.MAX_SWAY = m.MAX_CROSS = static_cast<std::int32_t>(s);
    m.MAX_GIRDER = static_cast<std::int32_t>(g);
    m.MAX_LINE = static_cast<std::int32_t>(5 * g + 120);
    m.MAX_DECK_LOAD = static_cast<std::int32_t>(g + 120);
    m.MAX_POINT_LOAD = 1000;
    m.MAX_LIVE_SECTION = static_cast<std::int32_t>((s + 50) * (g + 4));
    m.MAX_LOCAL_AXIS = 1;
    m.MAX_LOAD_CASE = 100;
    m.MAX_SPRING = 1;
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    set_fixed_capacities(m);
    allocate_model_arrays(m);
}

class UcgGridTest : public ScriptedFixture {
protected:
    // Writes the input (CP932 lines) and its cleaned copy, sizes the tables
    // from it and opens the members; GIRDER_TYPE is 1 as at a run's start.
    void prepare(const std::vector<std::string>& raw) {
        std::string text;
        for (const std::string& l : raw) text += l + "\r\n";
        write_file_bytes(input_path(), text);
        write_cleaned_copy(raw);
        std::filesystem::create_directories(dir / "bridge_計算結果");
        free_model_arrays(model);
        size_like_prescan(model, cleaned_lines(raw));
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_TEM, WF_ZUC, WF_Z1D}));
        files.TEXT_WINDOW_UNIT = 1;
    }
    // The cleaned copy made again from the input (member 1, reopened).
    void write_cleaned_copy(const std::vector<std::string>& raw) {
        files.close(WF_INPUT);
        std::string text;
        for (const std::string& l : cleaned_lines(raw)) text += l + "\r\n";
        write_file_bytes(dir / "bridge_clean.ucg", text);
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge_clean.ucg"));
    }
    std::filesystem::path input_path() const { return dir / "bridge.ucg"; }

    UcgInputNames names() const { return UcgInputNames{"bridge", (dir / "bridge").string(), input_path()}; }
    // Converts the data set; the exit status when the conversion ended the
    // run, -1 when it returned.
    int convert() {
        return exit_status_of([&] { convert_ucg_input(model, files, names()); });
    }
    int convert_file(const std::vector<std::string>& raw) {
        prepare(raw);
        if (HasFatalFailure()) return -2;
        return convert();
    }

    // The check listing so far, as UTF-8.
    std::string chk_text() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }
    std::vector<std::string> boxes() const { return calls("message_box"); }
    std::vector<std::string> editor_runs() const { return calls("run_editor_and_wait"); }
    std::string name(const Name20& n) const { return from_cp932(n.trimmed()); }
    std::vector<std::string> sway_names() const {
        std::vector<std::string> out;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(name(model.SWAY_NAME(s)));
        return out;
    }
    std::vector<std::string> node_names() const {
        std::vector<std::string> out;
        for (std::int32_t k = 1; k <= model.NUMBER_NODE; ++k) out.push_back(name(model.NODE_NAME(k)));
        return out;
    }
    // The node number of the grid point of girder g at every cross beam.
    std::vector<std::int32_t> girder_nodes(std::int32_t g) const {
        std::vector<std::int32_t> out;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(model.GRID_NODE(g, s));
        return out;
    }
    // The member of girder g in every interval, by its end nodes ("" none).
    std::vector<std::string> girder_members(std::int32_t g) const {
        std::vector<std::string> out;
        for (std::int32_t s = 1; s < model.NUMBER_SWAY; ++s) {
            const std::int32_t e = model.GIRDER_ELEMENT(g, s);
            out.push_back(e > 0 ? std::to_string(model.ELEMENT_NODES(e, 1)) + "-" +
                                      std::to_string(model.ELEMENT_NODES(e, 2))
                                : "");
        }
        return out;
    }

    Model model;
};

}  // namespace ortelan::test
