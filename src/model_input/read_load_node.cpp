/*
 * Turns [LOAD_NODE] rows into entries of NODE_LOAD and supplies the row steps that other load
 * blocks can share. read_load_node clears the matrix, finds the header and hands over to
 * read_node_value_rows. There each row is parsed, passed through take_load_line for its name
 * selection and case slot, and its component word is decoded; for_each_selected then stores the
 * value at the selected nodes. The selection comes before the slot, so a row whose names are
 * unknown creates no load case. A rejected row is reported in the check listing and counted, and
 * reading goes on with the next one.
 */
#include "model_input/read_load_node.h"

#include <string>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

// The literal is converted to CP932 once and compared byte by byte, so the name has to be in CP932
// as well.
bool is_live_load_case_name(std::string_view name) {
    static const std::string live = to_cp932("活荷");
    return starts_with(name, live);
}

// With NUMBER_LOAD_CASE 3 and room for 5, a new pair takes slots 4 and 5 and returns 4. With 4
// cases present the same pair would need slot 6, so it is refused with refused_slot 5, although a
// single case would still fit there.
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
    // Tested before anything is written: a refused case leaves the names and the count as they
    // were, and a pair is never half added.
    if (last > model.MAX_LOAD_CASE || last > model.LOAD_CASE_NAME.extent()) {
        result.refused_slot = slot;
        return result;
    }
    // Both slots of a pair get the same name. The search above stops at the first match, so later
    // rows with this name land in the lower slot.
    for (std::int32_t c = slot; c <= last; ++c) model.LOAD_CASE_NAME(c) = case_name;
    model.NUMBER_LOAD_CASE = last;
    result.slot = slot;
    result.created = true;
    return result;
}

// The sign of the increment alone picks the mode; its size plays no part here. A negative
// increment always yields a selected result, while the other mode needs both names to resolve to
// entries with a number of at least 1.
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
    // Ordered by number, not by field: names with numbers 7 and 3 give lower 3 and higher 7. The
    // numbers between them are not selected.
    s.lower = n1 < n2 ? n1 : n2;
    s.higher = n1 < n2 ? n2 : n1;
    return s;
}

// Prefix selection already holds table entries, so index_of is not called for them; only the two
// user numbers need the translation.
void for_each_selected(const NameSelection& selection, const std::function<std::int32_t(std::int32_t number)>& index_of,
                       const std::function<void(std::int32_t index)>& act) {
    if (selection.by_prefix) {
        for (std::int32_t i : selection.indices) act(i);
        return;
    }
    for (std::int32_t number : {selection.lower, selection.higher}) {
        const std::int32_t i = index_of(number);
        if (i > 0) act(i);
        // Keeps act from running twice on one entry when both fields name the same one. It also
        // limits the 0/0 selection to a single lookup.
        if (selection.higher == selection.lower) break;
    }
}

void report_case_limit(TextFile& chk, std::string_view title, std::int32_t max_load_case, std::int32_t refused_slot,
                       std::int32_t& error_count, std::string_view from_label, std::int32_t from_number) {
    chk.write_line(free_line({title}));
    chk.write_line(free_line({"     MAX of LOAD CASE =", max_load_case}));
    chk.write_line(free_line({"     INPUT CASE    NO =", refused_slot}));
    if (!from_label.empty()) chk.write_line(free_line({from_label, from_number}));
    ++error_count;
}

// On success the new case is already in the model and the given mark is set, even if the caller
// then rejects the row for another reason. On a case-limit failure the selection is filled in but
// must not be used for storing.
bool take_load_line(Model& model, WorkFileSet& files, const RangeTable& table, const LoadLineTexts& texts,
                    std::string_view row, const LoadLineNames& line, NameSelection& selection, LoadCaseSlot& slot,
                    std::int32_t& error_count, std::int32_t& given) {
    selection = select_by_names(table, line.first_name, line.second_name, line.increment);
    if (!selection.selected) {
        report_unknown_input(files.chk(), texts.unknown, row, error_count);
        return false;
    }
    slot = take_load_case_slot(model, line.case_name, texts.make_pairs);
    if (slot.slot == 0) {
        report_case_limit(files.chk(), texts.limit_title, model.MAX_LOAD_CASE, slot.refused_slot, error_count,
                          texts.limit_from, selection.from_number());
        return false;
    }
    // Shown once per case, since later rows with the same name find the existing slot and leave
    // created false.
    if (slot.created && !texts.new_case.empty())
        show_reading_progress(files, std::string(texts.new_case) + std::string(trim(line.case_name)) + ")");
    given = 1;
    return true;
}

// With letters "FM", "MY" matches in group 1 at axis 1 and gives 1 * 3 + 1 + 1 = 5. The accepted
// spellings are "MY", "my" and "My"; "mY" is none of them and ends at -1.
std::int32_t component_keyword_code(std::string_view field, std::string_view letters) {
    // Only the exact words count: the field is compared over its five bytes.
    const std::string f = fit_to_width(field, 5);
    auto is = [&](std::string_view word) { return f == fit_to_width(word, 5); };
    // Shifts within the ASCII letters, so it is right for capitals only; the two initials must be
    // passed in upper case.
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
        // Group 0 gives 7 and group 1 gives 8, the codes that components_of_code expands to 1..3
        // and 4..6.
        if (is(upper) || is(small)) return 7 + group;
    }
    return -1;
}

// An unknown code, -1 included, gives the default range 0..-1, over which a first-to-last loop
// does nothing.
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
    // The size test comes first so that a short header such as "[LOAD]" is never indexed past its
    // end; it then counts as a node-load header.
    return line.size() >= 7 && line[5] == '_' && (line[6] == 'E' || line[6] == 'e');
}

// The [LOAD_NODE] header: the first line beginning "[LOA"/"[loa" that is not
// an element-load header. False when there is none.
bool find_load_node_block(BlockInput& block, std::string& header) {
    static constexpr BlockHeader LOAD_HEADER = LOAD_NODE_HEADER;
    if (!block.find(LOAD_HEADER)) return false;
    header = block.header_line();
    std::string row;
    // The header variable keeps the element header while that block's rows are skipped, so the
    // loop ends only at a load header of the other kind or at the end of the file.
    while (names_element_loads(header)) {
        if (block.next_row(row) == BlockRow::EndOfFile) return false;
        if (is_block_header(row, LOAD_HEADER)) header = row;
    }
    return true;
}

}  // namespace

// Each row is parsed into fresh local variables, so nothing carries over from one row to the next
// except the model and the counters.
void read_node_value_rows(Model& model, WorkFileSet& files, BlockInput& block, InputEchoTrace& echo,
                          const NodeValueRows& rows, Mat<double>& values, std::int32_t& error_count,
                          std::int32_t& given) {
    // The node table does not change while the rows are read: names and
    // numbers are looked up by index.
    const IndexedRangeTable indexed_nodes(node_range_table(model));
    const RangeTable& nodes = indexed_nodes.table();
    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        std::string case_name, name1, name2, keyword;
        int increment = 0;
        double value = 0.0;
        if (!read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                       text_item(keyword, 5), value)) {
            report_unknown_input(chk, rows.line.unknown, row, error_count);
            return;
        }
        echo.write(
            format_line("(A20,1X,A17,A17,I11,1X,A6,E13.5)", {case_name, name1, name2, increment, keyword, value}));

        NameSelection selection;
        LoadCaseSlot slot;
        if (!take_load_line(model, files, nodes, rows.line, row, {case_name, name1, name2, increment}, selection, slot,
                            error_count, given))
            return;

        // Decoded only after the case slot was taken: a row with an unknown component word is
        // counted as an error, but its new load case stays in the table.
        const std::int32_t code = component_keyword_code(keyword, rows.letters);
        if (code < 0) {
            report_unknown_input(chk, rows.line.unknown, row, error_count);
            return;
        }
        const ComponentRange comp = components_of_code(code);
        for_each_selected(
            selection,
            [&](std::int32_t number) {
                // The lookup receives error_count and the block's title so that a missing node can
                // be reported there; for_each_selected passes over a result below 1.
                return find_node_index(files, *nodes.number_index, number, "", error_count, rows.lookup_title, 0);
            },
            [&](std::int32_t node) {
                // Six rows per node: component 3 of node 3 goes to row 6 * 2 + 3 = 15. The value
                // is assigned, not added, so a later row for the same node, component and case
                // replaces the earlier one.
                for (int c = comp.first; c <= comp.last; ++c) values(6 * (node - 1) + c, slot.slot) = value;
            });
    });
}

void read_load_node(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& loads_given) {
    // ROWS keeps only views of these strings, so they have to be static like ROWS itself.
    static const std::string UNKNOWN = to_cp932("222.格点荷重 [LOAD_NODE] unknown input ");
    static const std::string LIMIT_TITLE = to_cp932("222.格点荷重 Error in [LOAD_NODE]");
    static const std::string NEW_CASE = to_cp932("読み込み中：　固定格点荷重 (");
    static const NodeValueRows ROWS{{UNKNOWN, LIMIT_TITLE, "     FOR   NODE  FROM =", true, NEW_CASE}, "FM",
                                    "  Error in [LOAD]"};
    // Width of this block's header record.
    constexpr std::size_t HEADER_ECHO_WIDTH = 73;

    // Done before the header is looked for, so input without the block still leaves zero loads.
    // The second row limit keeps the loop inside the matrix when it has fewer than 6 * NUMBER_NODE
    // rows.
    for (std::int32_t c = 1; c <= model.NODE_LOAD.extent(2); ++c)
        for (std::int32_t r = 1; r <= 6 * model.NUMBER_NODE && r <= model.NODE_LOAD.extent(1); ++r)
            model.NODE_LOAD(r, c) = 0.0;

    BlockInput block(files);
    std::string header;
    if (!find_load_node_block(block, header)) return;
    InputEchoTrace echo(files);
    echo.write_header(header, HEADER_ECHO_WIDTH);
    read_node_value_rows(model, files, block, echo, ROWS, model.NODE_LOAD, error_count, loads_given);
}

}  // namespace ortelan
