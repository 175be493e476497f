/*
 * Turns the restraint part of the input into model tables, then runs the load and displacement
 * readers under one shared error count. Local axes are read first, because a restraint line names
 * its axis by number or name and is resolved at once to a position in that table. Each boundary
 * line passes through two steps: its bounds become a list of node indices, and its restraint text
 * becomes direction codes or a request for a spring set. Node bounds go through the range rules of
 * ranges.h. Rows that fail are reported and counted while reading goes on, and the stop comes
 * after the last block.
 */
#include "model_input/read_boundary_loads.h"

#include <string>
#include <vector>

#include "frame/element_axes.h"
#include "model/model.h"
#include "model/work_files.h"
#include "model_input/ranges.h"
#include "model_input/read_displacement.h"
#include "model_input/read_load_elem.h"
#include "model_input/read_load_node.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

// ============================================================================
// Restraint texts
// ============================================================================

std::int32_t add_direction_code(std::string_view text, std::size_t first, std::size_t last, DirectionCodes& codes) {
    // Several spellings map to one code, so duplicates are detected by code and not by text.
    struct Word {
        std::string_view text;
        std::int32_t code;
    };
    // Matching is exact on these spellings: "Ux" is accepted, while "uX" and "All" are not. Codes
    // 1 to 6 stand for one direction each; 0, 7 and 8 are the group words, which
    // components_of_code() later expands.
    static constexpr Word WORDS[] = {
        {"UX", 1}, {"ux", 1}, {"Ux", 1},  {"UY", 2},  {"uy", 2},    {"Uy", 2},    {"UZ", 3},    {"uz", 3},
        {"Uz", 3}, {"RX", 4}, {"rx", 4},  {"Rx", 4},  {"RY", 5},    {"ry", 5},    {"Ry", 5},    {"RZ", 6},
        {"rz", 6}, {"Rz", 6}, {"ALL", 0}, {"all", 0}, {"ALL_U", 7}, {"all_u", 7}, {"ALL_R", 8}, {"all_r", 8},
    };
    // Positions are 1-based and inclusive. decode_restraint_text() tries fixed lengths near the
    // end of the text, so a piece may run past the width; it is refused here before substr sees
    // it.
    if (first < 1 || last < first || last > RESTRAINT_TEXT_WIDTH) return -1;
    const std::string padded = fit_to_width(text, RESTRAINT_TEXT_WIDTH);
    // Trimming lets a piece that is longer than its word still match: "UX" tried with 3 bytes is
    // "UX " and reads as UX again.
    const std::string_view piece = trim_right(std::string_view(padded).substr(first - 1, last - first + 1));
    for (const Word& w : WORDS) {
        if (piece != w.text) continue;
        // A code already held is reported as recognised but not stored twice. The repeated tries
        // on the last piece depend on this, since a short word matches at more than one length.
        for (int k = 0; k < codes.count; ++k)
            if (codes.code[static_cast<std::size_t>(k)] == w.code) return w.code;
        // When the list is full the code is not stored, yet the word still counts as recognised.
        if (codes.count < static_cast<int>(codes.code.size()))
            codes.code[static_cast<std::size_t>(codes.count++)] = w.code;
        return w.code;
    }
    return -1;
}

// Splits the text at underscores and collects one code per piece in codes, which is cleared first.
// On Unknown, codes may already hold the pieces read before the bad one, so callers must go by the
// result. A blank text passes the length test and gives Directions with no codes.
RestraintText decode_restraint_text(std::string_view text, DirectionCodes& codes) {
    codes = DirectionCodes{};
    const std::string t = fit_to_width(text, RESTRAINT_TEXT_WIDTH);
    const std::size_t n = trim_right(t).size();
    // This must come before the length test, because SPRING has six bytes and would otherwise be
    // refused as BadLength.
    if (trim_right(t) == "SPRING" || trim_right(t) == "spring") return RestraintText::Spring;
    if (n == 1 || n == 4 || n == 6) return RestraintText::BadLength;

    // Which byte positions (1-based) begin a character, and which of those a
    // double-byte one: an underscore splits only as a character of its own.
    std::array<bool, RESTRAINT_TEXT_WIDTH + 2> begins{};
    std::array<bool, RESTRAINT_TEXT_WIDTH + 2> begins_double{};
    // p counts from 0 and the two arrays from 1, hence the p + 1. The second byte of a double-byte
    // character keeps false in both arrays.
    for (std::size_t p = 0; p < RESTRAINT_TEXT_WIDTH;) {
        const std::size_t w = char_width(t, p);
        begins[p + 1] = true;
        begins_double[p + 1] = w == 2;
        p += w;
    }
    // ALL_U and ALL_R are single words: their underscore does not split.
    auto all_word_at = [&](std::size_t start) {
        // A start too close to the end cannot hold the five-byte word, and the test also keeps
        // substr within the text.
        if (start + 4 > RESTRAINT_TEXT_WIDTH) return false;
        const std::string_view w = std::string_view(t).substr(start - 1, 5);
        return w == "ALL_U" || w == "all_u" || w == "ALL_R" || w == "all_r";
    };

    std::size_t start = 1;
    for (std::size_t pos = 2; pos <= RESTRAINT_TEXT_WIDTH; ++pos) {
        // The second byte of a CP932 double-byte character can have the same value as an
        // underscore, so the byte alone does not prove a separator.
        if (!begins[pos] || t[pos - 1] != '_') continue;
        // In "UX_ALL_U" the piece starting at 4 has its underscore at 7, which is start + 3, so it
        // is kept whole and later read as ALL_U.
        if (pos == start + 3 && all_word_at(start)) continue;
        // An unrecognised piece before an underscore refuses the whole text, unlike the last
        // piece. Pieces of no or one byte, as between two adjacent underscores, are passed over
        // without a try.
        if (pos - start >= 2 && add_direction_code(t, start, pos - 1, codes) < 0) return RestraintText::Unknown;
        start = pos + 1;
    }

    // The last piece is tried with its first 2, 3 and 5 bytes. A failed try
    // refuses the text only when the whole text has that length; longer texts
    // pass an unrecognised last piece over.
    const bool all_word = all_word_at(start);
    // For "UX_UY" the loop above has stored UX and left start at 4; here bytes 4 to 5 give UY, and
    // the longer tries find UY again and add nothing. For "ALL" the 2-byte try "AL" fails without
    // harm and the 3-byte try succeeds.
    for (std::size_t length : {2u, 3u, 5u}) {
        if (length == 3 && all_word) continue;  // "ALL_U" is not read as ALL
        if (add_direction_code(t, start, start + length - 1, codes) >= 0) continue;
        if (length == 2 && n == 2) return RestraintText::Unknown;
        if (length == 3 && n == 3) return RestraintText::Unknown;
        // A five-byte text is refused only if its third byte is neither an underscore nor part of
        // a double-byte character. "ABCDE" is Unknown, while "UX_QQ" keeps UX and drops the last
        // piece.
        if (length == 5 && n == 5 && t[2] != '_' && !begins_double[2] && !begins_double[3])
            return RestraintText::Unknown;
    }
    return RestraintText::Directions;
}

namespace {

const std::string& local_axis_unknown_title() {
    static const std::string s = to_cp932("213.局部座標 [LOCAL_AXIS] unknown input ");
    return s;
}
const std::string& boundary_unknown_title() {
    static const std::string s = to_cp932("202.境界条件 [BOUNDARY] unknown input ");
    return s;
}

}  // namespace

// ============================================================================
// [LOCAL_AXIS]
// ============================================================================

void read_local_axis(Model& model, WorkFileSet& files, std::int32_t& error_count) {
    static const std::string TOO_MANY =
        to_cp932("213.局部座標 [LOCAL_AXIS] more local axes than the capacity, MAX_LOCAL_AXIS =");
    static constexpr BlockHeader HEADER = LOCAL_AXIS_HEADER;

    // The table is emptied before the block is looked for, so input without the block leaves no
    // local axes and axis names resolve to the global axes.
    model.NUMBER_LOCAL_AXIS = 0;
    model.LOCAL_AXIS_NAME.fill(Name20());

    BlockInput block(files);
    if (!block.find(HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());

    // The node table does not change in this block: names are looked up by index.
    const IndexedRangeTable indexed_nodes(node_range_table(model));
    const RangeTable& nodes = indexed_nodes.table();
    // Both the declared maximum and the real extent of the array limit the rows, so the writes
    // below stay inside the table.
    const std::int64_t capacity = std::min<std::int64_t>(model.MAX_LOCAL_AXIS, model.LOCAL_AXIS_NUMBER.extent());
    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        int id = 0;
        std::string name, name1, name2, name3;
        if (!read_free(row, id, text_item(name, 20), text_item(name1, 20), text_item(name2, 20),
                       text_item(name3, 20))) {
            report_unknown_input(chk, local_axis_unknown_title(), row, error_count);
            return;
        }
        const std::int32_t i1 = find_name_index(nodes, name1);
        const std::int32_t i2 = find_name_index(nodes, name2);
        // The keyword takes the place of the third node name and is compared exactly, in capitals.
        // It wins over a node of the same name, since no lookup is made then.
        const bool support_girder = trim_right(name3) == "SUPPORT_GIRDER";
        // The 0 is only a filler; i3 is not used as a node index for a support girder.
        const std::int32_t i3 = support_girder ? 0 : find_name_index(nodes, name3);
        if (i1 < 1 || i2 < 1 || (!support_girder && i3 < 1)) {
            report_unknown_input(chk, local_axis_unknown_title(), row, error_count);
            return;
        }
        // Checked after the names, so a row with an unknown node is reported as unknown input even
        // when the table is full.
        if (model.NUMBER_LOCAL_AXIS >= capacity) {
            report_capacity_error(chk, TOO_MANY, model.MAX_LOCAL_AXIS, row, error_count);
            return;
        }

        Point3 p1, p2, p3;
        for (int d = 1; d <= 3; ++d) {
            p1(d) = model.NODE_COORD(i1, d);
            p2(d) = model.NODE_COORD(i2, d);
        }
        if (support_girder) {
            // A horizontal system: the second point at the first one's height,
            // the third beside the first in the X-Y plane.
            p2(3) = p1(3);
            // The third point must not lie on the line through the first two, or the axes would be
            // undefined. With differing X a step of 1 along Y is enough: points (0,0) and (10,0)
            // give (0,1), and (10,0) and (0,0) give (10,-1).
            p3(3) = p1(3);
            if (p1(1) > p2(1)) {
                p3(1) = p1(1);
                p3(2) = p1(2) - 1.0;
            } else if (p1(1) < p2(1)) {
                p3(1) = p1(1);
                p3(2) = p1(2) + 1.0;
            } else {
                // With equal X the line runs along Y, so a step in Y alone would stay on it; the
                // step in X takes the third point off the line.
                p3(1) = p1(1) - 1.0;
                p3(2) = p1(2) + 1.0;
            }
        } else {
            for (int d = 1; d <= 3; ++d) p3(d) = model.NODE_COORD(i3, d);
        }
        Point3 scratch = p2;  // overwritten with p2 - p1
        double length = 0.0;
        double plan_length = 0.0;
        Matrix3 dircos;
        compute_direction_cosines(p1, scratch, p3, length, plan_length, dircos);

        // The count rises only after all checks have passed, so refused rows leave no gaps and
        // positions 1 to NUMBER_LOCAL_AXIS are filled.
        const std::int32_t n = ++model.NUMBER_LOCAL_AXIS;
        model.LOCAL_AXIS_NUMBER(n) = id;
        model.LOCAL_AXIS_NAME(n) = name;
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) model.LOCAL_AXIS_MATRIX(n, a, b) = dircos(a, b);
        echo.write(format_line("(I11,4(1X,A17))", {id, name, name1, name2, name3}));
    });
}

// ============================================================================
// [BOUNDARY]
// ============================================================================

namespace {

// One restraint or SPRING line as read: its nodes, restraint text and axis.
struct BoundaryLine {
    // The list may be empty: a numeric range that meets no node still counts as a line that was
    // read.
    std::vector<std::int32_t> nodes;  // node indices in the order visited
    std::string restraint;
    std::int32_t axis = 0;  // LocalAxisTable position, 0 the global axes
    std::string echo;
};

// Form A's axis number: the first entry with that id, else 0 for the global
// axes, else a position in the table; -1 for any other number.
std::int32_t local_axis_by_number(const Model& model, std::int32_t number) {
    // Ids are searched before positions. With ids 2 and 1 in that order, number 1 gives position
    // 2; with ids 10 and 20, number 2 matches no id and is taken as position 2, while 3 gives -1.
    // A row with id 0 also wins over the global axes.
    for (std::int32_t i = 1; i <= model.NUMBER_LOCAL_AXIS; ++i)
        if (model.LOCAL_AXIS_NUMBER(i) == number) return i;
    if (number == 0) return 0;
    if (number >= 1 && number <= model.NUMBER_LOCAL_AXIS) return number;
    return -1;
}

// Form B's axis name: the first entry of that name, else the global axes.
std::int32_t local_axis_by_name(const Model& model, std::string_view name) {
    const std::string_view wanted = trim_right(name);
    for (std::int32_t i = 1; i <= model.NUMBER_LOCAL_AXIS; ++i)
        if (model.LOCAL_AXIS_NAME(i).trimmed() == wanted) return i;
    return 0;
}

// Reads a line in forms A (numbers and an axis number), B (bounds as texts
// and an axis name), C (bounds as texts), D (numbers, when the texts of B or
// C do not resolve). False: unknown input.
bool read_boundary_line(const Model& model, const RangeTable& nodes, std::string_view row, BoundaryLine& line) {
    // Starts from an empty line, as collect only appends.
    line = BoundaryLine{};
    auto collect = [&](std::int32_t i) { line.nodes.push_back(i); };

    int first = 0;
    int last = 0;
    int increment = 0;
    int axis_number = 0;
    std::string restraint;
    // The all-number form is tried first because numbers would also read as texts in the forms
    // below, where a trailing axis number would be looked up as an axis name.
    if (read_free(row, first, last, increment, text_item(restraint, RESTRAINT_TEXT_WIDTH), axis_number)) {
        const std::int32_t axis = local_axis_by_number(model, axis_number);
        // An axis number that matches nothing refuses the line at once; the other forms are not
        // tried.
        if (axis < 0) return false;
        // Bounds 1 and 10 with increment -3 visit 1, 4, 7 and 10. No miss handler is given, so
        // numbers without a node are passed over silently.
        for_each_range_entry(nodes, first, last, increment, true, collect);
        line.restraint = restraint;
        line.axis = axis;
        line.echo = format_line("(4X,3I17,3X,A17,2X,I8)", {first, last, increment, restraint, axis_number});
        return true;
    }

    std::string first_text, last_text, axis_name;
    const bool form_b = read_free(row, text_item(first_text, 32), text_item(last_text, 32), increment,
                                  text_item(restraint, RESTRAINT_TEXT_WIDTH), text_item(axis_name, 32));
    // The form with an axis name is tried before the one without, so that a given name is not
    // lost.
    const bool form_c = form_b || read_free(row, text_item(first_text, 32), text_item(last_text, 32), increment,
                                            text_item(restraint, RESTRAINT_TEXT_WIDTH));
    if (form_c) {
        if (apply_range_rule(nodes, first_text, last_text, increment, collect) == RangeOutcome::Applied) {
            line.restraint = restraint;
            line.axis = form_b ? local_axis_by_name(model, axis_name) : 0;
            line.echo = form_b ? format_line("(4X,A17,A17,I17,1X,A17,1X,A17)",
                                             {first_text, last_text, increment, restraint, axis_name})
                               : format_line("(4X,A17,A17,I17,1X,A17)", {first_text, last_text, increment, restraint});
            return true;
        }
        // The numeric form below appends to the same list, so it must start empty.
        line.nodes.clear();
    }

    // Reached, for example, by bounds 0 and 5 when no node is named "0": the text rule leaves them
    // unresolved, and here the numbers 0 to 5 are walked and those that exist are taken.
    if (read_free(row, first, last, increment, text_item(restraint, RESTRAINT_TEXT_WIDTH))) {
        for_each_range_entry(nodes, first, last, increment, true, collect);
        line.restraint = restraint;
        line.axis = 0;
        line.echo = format_line("(4X,3I17,3X,A17)", {first, last, increment, restraint});
        return true;
    }
    return false;
}

// The keyword must stand at the very start of the row, wholly in capitals or wholly in small
// letters.
bool is_spring_row(std::string_view row) { return starts_with(row, "SPRING_K") || starts_with(row, "spring_k"); }

}  // namespace

// Handles the block as a loop over lines with an inner loop for the rows of a spring set. The
// inner loop has to read one row too far to see where a set ends, and hands that row back through
// row and pending. boundary_given is only ever set to 1 here, not cleared.
void read_boundary(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& boundary_given) {
    static const std::string HEADING_1 =
        to_cp932("! 開始節点番号     終了節点番号   節点増分       拘束方向(1～6)    (座標系)          ");
    static const std::string HEADING_2 =
        to_cp932("!   開始節点名     終了節点名     節点増分       拘束方向(1～6)    (座標系)          ");
    static const std::string TOO_MANY_SPRINGS =
        to_cp932("202.境界条件 [BOUNDARY] more spring supports than the capacity, MAX of spring sets =");
    static constexpr BlockHeader HEADER = BOUNDARY_HEADER;

    // These resets happen even when the block is absent. BOUNDARY_CODE is not reset here, so
    // components that no line names keep the value they had on entry.
    for (std::int32_t i = 1; i <= model.NUMBER_NODE; ++i) {
        model.NODE_LOCAL_AXIS(i) = 0;
        model.NODE_SPRING(i) = 0;
    }
    std::int32_t spring_sets = 0;

    BlockInput block(files);
    if (!block.find(HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());
    echo.write(format_line("(A85)", {HEADING_1}));
    echo.write(format_line("(A85)", {HEADING_2}));

    // The node table does not change in this block: names and numbers are
    // looked up by index.
    const IndexedRangeTable nodes(node_range_table(model));
    const std::int64_t spring_capacity = std::min<std::int64_t>(model.MAX_NODE, model.NODE_SPRING_K.extent(1));
    TextFile& chk = files.chk();
    std::string row;
    bool pending = false;  // `row` holds a line still to be handled
    for (;;) {
        if (!pending) {
            const BlockRow r = block.next_row(row);
            if (r == BlockRow::EndOfFile) return;
            if (r == BlockRow::EndLine) {
                echo.write_end(row);
                return;
            }
        }
        // Cleared before the row is handled, so that every later continue fetches a new row.
        pending = false;

        BoundaryLine line;
        DirectionCodes codes;
        if (!read_boundary_line(model, nodes.table(), row, line)) {
            report_unknown_input(chk, boundary_unknown_title(), row, error_count);
            continue;
        }
        const RestraintText kind = decode_restraint_text(line.restraint, codes);
        // The block counts as given once a line has read as a range and its
        // restraint text has passed the length test, even if it then fails.
        if (kind != RestraintText::BadLength) boundary_given = 1;
        if (kind == RestraintText::BadLength || kind == RestraintText::Unknown) {
            report_unknown_input(chk, boundary_unknown_title(), row, error_count);
            continue;
        }

        if (kind == RestraintText::Directions) {
            echo.write(line.echo);
            for (std::int32_t node : line.nodes) {
                // Later lines replace a node's axis, while the restraint codes of several lines
                // add up.
                model.NODE_LOCAL_AXIS(node) = line.axis;
                for (int k = 0; k < codes.count; ++k) {
                    const ComponentRange d = components_of_code(codes.code[static_cast<std::size_t>(k)]);
                    // Each node owns six consecutive entries: component 2 of node 3 is entry 6 * 2
                    // + 2 = 14. The value 1 marks a direction line and 3 a spring support.
                    for (int c = d.first; c <= d.last; ++c) model.BOUNDARY_CODE(6 * (node - 1) + c) = 1;
                }
            }
            continue;
        }

        // A spring support: a new spring set, filled by the SPRING_K rows
        // that follow; each row also marks the line's nodes.
        const bool refused = spring_sets >= spring_capacity;
        if (refused) {
            report_capacity_error(chk, TOO_MANY_SPRINGS, model.MAX_NODE, row, error_count);
        } else {
            echo.write(line.echo);
            // All nodes of the line share this one set number.
            ++spring_sets;
            // Cleared first because the rows that follow may give only some of the terms.
            for (int i = 1; i <= 6; ++i)
                for (int j = 1; j <= 6; ++j) model.NODE_SPRING_K(spring_sets, i, j) = 0.0;
        }
        for (;;) {
            const BlockRow r = block.next_row(row);
            if (r == BlockRow::EndOfFile) return;
            if (r == BlockRow::EndLine) {
                echo.write_end(row);
                return;
            }
            if (!is_spring_row(row)) {
                pending = true;
                break;
            }
            // The rows are still read, so that one refused set gives one error and its rows are
            // not taken for boundary lines.
            if (refused) continue;  // the rows of a refused set are part of its error
            // Marking happens here and not at the SPRING line, so a set without any row leaves its
            // nodes unmarked. It also comes before the row's values are read, so a row that then
            // fails has already marked them.
            for (std::int32_t node : line.nodes) {
                model.NODE_LOCAL_AXIS(node) = line.axis;
                model.NODE_SPRING(node) = spring_sets;
                for (int c = 1; c <= 6; ++c) model.BOUNDARY_CODE(6 * (node - 1) + c) = 3;
            }
            // The suffix follows the eight bytes of SPRING_K, and the size test ensures that all
            // three of its bytes are there.
            const bool diagonal = row.size() >= 11 && (row.substr(8, 3) == "_II" || row.substr(8, 3) == "_ii");
            std::string keyword;
            if (diagonal) {
                std::array<double, 6> k{};
                // A row that does not read ends the set and goes back to the outer loop, which
                // tries it as a boundary line. Any SPRING_K rows after it no longer belong to this
                // set.
                if (!read_free(row, keyword, k[0], k[1], k[2], k[3], k[4], k[5])) {
                    pending = true;
                    break;
                }
                // Only the diagonal is written; off-diagonal terms from earlier rows of the set
                // stay.
                for (int i = 1; i <= 6; ++i)
                    model.NODE_SPRING_K(spring_sets, i, i) = k[static_cast<std::size_t>(i - 1)];
            } else {
                int i = 0;
                int j = 0;
                double v = 0.0;
                if (!read_free(row, keyword, i, j, v)) {
                    pending = true;
                    break;
                }
                // Bad indices cost only this row: the set stays open and the next row is read into
                // it.
                if (i < 1 || i > 6 || j < 1 || j > 6) {
                    report_unknown_input(chk, boundary_unknown_title(), row, error_count);
                    continue;
                }
                // Both halves are filled, so a row with 1, 5 and 2.0 sets (1,5) and (5,1). A later
                // row for the same pair replaces the value.
                model.NODE_SPRING_K(spring_sets, i, j) = v;
                model.NODE_SPRING_K(spring_sets, j, i) = v;
            }
        }
    }
}

// ============================================================================
// The stage
// ============================================================================

void read_boundary_and_loads(Model& model, WorkFileSet& files, GeneralModelReadState& state) {
    static const std::string BOUNDARY = to_cp932("読み込み中：　境界条件");
    static const std::string LOAD_NODE = to_cp932("読み込み中：　固定格点荷重");
    static const std::string LOAD_ELEM = to_cp932("読み込み中：　固定要素荷重");
    static const std::string DISPLACEMENT = to_cp932("読み込み中：　強制変位荷重");
    static const std::string SETTLEMENT = to_cp932("読み込み中：　支点沈下ケース");
    static const std::string COUNT_LINE = to_cp932(" 222・223・224 [LOAD] [DISP] Number of Errors = ");
    static const std::string STOP_TEXT = to_cp932("222・223・224[LOAD] [DISP] Error in Your Data,");

    // One count runs through all the readers below, local axes included.
    std::int32_t errors = 0;
    // Must be zero before the load readers run.
    model.NUMBER_LOAD_CASE = 0;

    // Has to precede read_boundary(), which looks axes up in the table filled here.
    read_local_axis(model, files, errors);

    write_check_heading(files.chk(), "-------------------------  ", "Check  [BOUNDARY]  ------------------------- ");
    show_reading_stage(files, BOUNDARY);
    read_boundary(model, files, errors, state.BOUNDARY_GIVEN);

    write_check_heading(files.chk(), "------------------------   ", "Check  [LOAD NODE] ------------------------- ");
    show_reading_progress(files, LOAD_NODE);
    read_load_node(model, files, errors, state.LOADS_GIVEN);

    write_check_heading(files.chk(), "------------------------  ", "Check  [LOAD ELEM]  ------------------------- ");
    show_reading_progress(files, LOAD_ELEM);
    // Shares LOADS_GIVEN with the node loads, just as the two displacement readers below share
    // DISPLACEMENTS_GIVEN.
    read_load_elem(model, files, errors, state.LOADS_GIVEN);

    write_check_heading(files.chk(), "-----------------------  ", "Check  [DISPLACEMENT]  ----------------------- ");
    show_reading_progress(files, DISPLACEMENT);
    read_displacement(model, files, errors, state.DISPLACEMENTS_GIVEN);

    show_reading_progress(files, SETTLEMENT);
    read_grid_tinnka(model, files, errors, state.DISPLACEMENTS_GIVEN);

    // Tested only after all blocks, so a single run lists the errors of every one. The total goes
    // to both the check listing and the window before reading is stopped.
    if (errors > 0) {
        TextFile& chk = files.chk();
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        write_count_line(chk, COUNT_LINE, errors);
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        write_window_line(files, blank_line());
        write_window_line(files, free_line({"   Number of Errors = ", errors}));
        write_window_line(files, blank_line());
        write_window_line(files, blank_line());
        stop_reading(files, STOP_TEXT, SEE_CHECK_LISTING_LOWER);
    }
}

}  // namespace ortelan
