#include "model_input/read_load_node.h"

#include <string>

#include "model/lookup.h"
#include "model/model.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

bool is_live_load_case_name(std::string_view name) {
    static const std::string live = to_cp932("活荷");
    return starts_with(name, live);
}

LoadCaseSlot take_load_case_slot(Model& model, std::string_view case_name, bool make_pairs) {
    LoadCaseSlot result;
    const std::string_view wanted = trim_right(case_name);
    for (std::int32_t c = 1; c <= model.NUMBER_LOAD_CASE; ++c) {
        if (model.LOAD_CASE_NAME(c).trimmed() == wanted) {
            result.slot = c;
            return result;
        }
    }
    const std::int32_t slot = model.NUMBER_LOAD_CASE + 1;
    const bool pair = make_pairs && is_live_load_case_name(case_name);
    const std::int32_t last = pair ? slot + 1 : slot;
    if (last > model.MAX_LOAD_CASE || last > model.LOAD_CASE_NAME.extent()) {
        result.refused_slot = slot;
        return result;
    }
    for (std::int32_t c = slot; c <= last; ++c) model.LOAD_CASE_NAME(c) = case_name;
    model.NUMBER_LOAD_CASE = last;
    result.slot = slot;
    result.created = true;
    return result;
}

NameSelection select_by_names(const RangeTable& table, std::string_view first_name, std::string_view second_name,
                              std::int32_t increment) {
    NameSelection s;
    if (increment < 0) {
        s.selected = true;
        const std::int32_t length = shared_prefix_length(first_name, second_name, true);
        if (length >= 1) {
            s.by_prefix = true;
            for_each_prefix_entry(table, second_name, length, [&](std::int32_t i) { s.indices.push_back(i); });
        }
        return s;  // without a shared prefix: the single number 0
    }
    const std::int32_t i1 = find_name_index(table, first_name);
    const std::int32_t i2 = find_name_index(table, second_name);
    if (i1 < 1 || i2 < 1) return s;
    const std::int32_t n1 = table.numbers(i1);
    const std::int32_t n2 = table.numbers(i2);
    if (n1 < 1 || n2 < 1) return s;
    s.selected = true;
    s.lower = n1 < n2 ? n1 : n2;
    s.higher = n1 < n2 ? n2 : n1;
    return s;
}

std::int32_t component_keyword_code(std::string_view field, std::string_view letters) {
    // Only the exact words count: the field is compared over its five bytes.
    const std::string f = fit_to_width(field, 5);
    auto is = [&](std::string_view word) { return f == fit_to_width(word, 5); };
    auto lower = [](char c) { return static_cast<char>(c - 'A' + 'a'); };
    static constexpr char AXES[3] = {'X', 'Y', 'Z'};
    for (int group = 0; group < 2; ++group) {
        const char u = letters[static_cast<std::size_t>(group)];
        for (int a = 0; a < 3; ++a) {
            const char x = AXES[a];
            const std::string upper{u, x};
            const std::string small{lower(u), lower(x)};
            const std::string capital{u, lower(x)};
            if (is(upper) || is(small) || is(capital)) return group * 3 + a + 1;
        }
    }
    if (is("ALL") || is("all")) return 0;
    for (int group = 0; group < 2; ++group) {
        const char u = letters[static_cast<std::size_t>(group)];
        const std::string upper = std::string("ALL_") + u;
        const std::string small = std::string("all_") + lower(u);
        if (is(upper) || is(small)) return 7 + group;
    }
    return -1;
}

ComponentRange components_of_code(std::int32_t code) {
    switch (code) {
        case 0:
            return {1, 6};
        case 7:
            return {1, 3};
        case 8:
            return {4, 6};
        default:
            if (code >= 1 && code <= 6) return {code, code};
            return {};
    }
}

namespace {

// Whether a left-adjusted line has "_E" or "_e" in bytes 6-7 ("[LOAD_ELEM]").
bool names_element_loads(std::string_view line) {
    return line.size() >= 7 && line[5] == '_' && (line[6] == 'E' || line[6] == 'e');
}

// The [LOAD_NODE] header: the first line beginning "[LOA"/"[loa" that is not
// an element-load header. False when there is none.
bool find_load_node_block(BlockInput& block, std::string& header) {
    static constexpr BlockHeader LOAD_HEADER{"[LOA"};
    if (!block.find(LOAD_HEADER)) return false;
    header = block.header_line();
    std::string row;
    while (names_element_loads(header)) {
        if (block.next_row(row) == BlockRow::EndOfFile) return false;
        if (is_block_header(row, LOAD_HEADER)) header = row;
    }
    return true;
}

}  // namespace

void read_load_node(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& loads_given) {
    static const std::string UNKNOWN = to_cp932("222.格点荷重 [LOAD_NODE] unknown input ");
    static const std::string LIMIT_TITLE = to_cp932("222.格点荷重 Error in [LOAD_NODE]");
    static const std::string NEW_CASE = to_cp932("読み込み中：　固定格点荷重 (");
    static const std::string LOOKUP_TITLE = "  Error in [LOAD]";

    for (std::int32_t c = 1; c <= model.NODE_LOAD.extent(2); ++c)
        for (std::int32_t r = 1; r <= 6 * model.NUMBER_NODE && r <= model.NODE_LOAD.extent(1); ++r)
            model.NODE_LOAD(r, c) = 0.0;

    BlockInput block(files);
    std::string header;
    if (!find_load_node_block(block, header)) return;
    InputEchoTrace echo(files);
    echo.write(cut_to_width(header, 73));

    const RangeTable nodes = node_range_table(model);
    TextFile& chk = files.chk();
    std::string row;
    for (;;) {
        const BlockRow r = block.next_row(row);
        if (r == BlockRow::EndOfFile) break;
        if (r == BlockRow::EndLine) {
            echo.write_end(cut_to_width(row, 85));
            break;
        }
        std::string case_name, name1, name2, keyword;
        int increment = 0;
        double value = 0.0;
        if (!read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                       text_item(keyword, 5), value)) {
            write_unknown_input(chk, UNKNOWN, row);
            ++error_count;
            continue;
        }
        echo.write(
            format_line("(A20,1X,A17,1X,A17,I11,1X,A6,E13.5)", {case_name, name1, name2, increment, keyword, value}));

        const NameSelection selection = select_by_names(nodes, name1, name2, increment);
        if (!selection.selected) {
            write_unknown_input(chk, UNKNOWN, row);
            ++error_count;
            continue;
        }
        const LoadCaseSlot slot = take_load_case_slot(model, case_name, true);
        if (slot.slot == 0) {
            chk.write_line(free_line({LIMIT_TITLE}));
            chk.write_line(free_line({"     MAX of LOAD CASE =", model.MAX_LOAD_CASE}));
            chk.write_line(free_line({"     INPUT CASE    NO =", slot.refused_slot}));
            chk.write_line(free_line({"     FOR   NODE  FROM =", selection.from_number()}));
            ++error_count;
            continue;
        }
        if (slot.created)
            show_status_progress(files.TEXT_WINDOW_UNIT, -1, NEW_CASE + std::string(trim(case_name)) + ")");
        loads_given = 1;

        const std::int32_t code = component_keyword_code(keyword, "FM");
        if (code < 0) {
            write_unknown_input(chk, UNKNOWN, row);
            ++error_count;
            continue;
        }
        const ComponentRange comp = components_of_code(code);
        auto load_node = [&](std::int32_t node) {
            for (int c = comp.first; c <= comp.last; ++c) model.NODE_LOAD(6 * (node - 1) + c, slot.slot) = value;
        };
        if (selection.by_prefix) {
            for (std::int32_t node : selection.indices) load_node(node);
        } else {
            for (std::int32_t number : {selection.lower, selection.higher}) {
                const std::int32_t node = find_node_index(files, model.NUMBER_NODE, model.NODE_NUMBER, number, "",
                                                          error_count, LOOKUP_TITLE, 0);
                if (node > 0) load_node(node);
                if (selection.higher == selection.lower) break;
            }
        }
    }
}

}  // namespace ortelan
