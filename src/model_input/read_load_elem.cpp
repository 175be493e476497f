/*
 * Turns rows of member loads into entries of a list kept for each element and load case, where an
 * entry is a direction code and four values. A row is read twice: first up to its fifth field,
 * whose word picks one of three kinds, then in full by the layout of that kind. The row is then
 * echoed, take_load_line settles its case and its selection of elements, and the entry is appended
 * for each selected element. What the four values mean depends on the code stored with them.
 */
#include "model_input/read_load_elem.h"

#include <algorithm>
#include <string>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "model_input/ranges.h"
#include "model_input/read_load_node.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

// Returns 1 to 6 for FX to MZ, with the sign telling how the word was written: positive for the
// bare word or the prefix "要素座標", negative for a leading minus or the prefix "全体座標". So "-Fy"
// gives -2 and "全体座標MZ" gives -6. 0 means that the word is not known.
std::int32_t member_load_direction_code(std::string_view field) {
    static const std::string ELEMENT_AXES = to_cp932("要素座標");
    static const std::string GLOBAL_AXES = to_cp932("全体座標");
    static constexpr std::string_view WORDS[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    // Padding to ten bytes lets short fields be cut without a length check. The bare and minus
    // forms compare only the first two or three bytes, so text behind them is ignored.
    const std::string ten = fit_to_width(field, 10);
    const std::string_view two = std::string_view(ten).substr(0, 2);
    const std::string_view three = std::string_view(ten).substr(0, 3);
    for (int k = 0; k < 6; ++k) {
        const std::string upper(WORDS[k]);
        const std::string small{lower(upper[0]), lower(upper[1])};
        const std::string capital{upper[0], lower(upper[1])};
        if (two == upper || two == small || two == capital) return k + 1;
        if (three == "-" + upper || three == "-" + small || three == "-" + capital) return -(k + 1);
        // The prefix takes 8 bytes in this encoding and the word 2, so the whole field must match.
        // Only the upper-case word is accepted here, unlike in the short forms.
        if (ten == ELEMENT_AXES + upper) return k + 1;
        if (ten == GLOBAL_AXES + upper) return -(k + 1);
    }
    return 0;
}

namespace {

enum class LoadKind { Ordinary, Temperature, TemperatureDifference };

// For the Latin forms the first letter alone decides, so "T" and "TEMP" are the same kind.
// Everything else, an empty word included, counts as ordinary, and a wrong word is noticed only
// when its direction code is looked up.
LoadKind load_kind(std::string_view word) {
    static const std::string TEMPERATURE = to_cp932("温度荷重");
    static const std::string DIFFERENCE = to_cp932("温度差荷");
    const char c = word.empty() ? ' ' : word[0];
    if (c == 'T' || c == 't' || starts_with(word, TEMPERATURE)) return LoadKind::Temperature;
    if (c == 'H' || c == 'h' || starts_with(word, DIFFERENCE)) return LoadKind::TemperatureDifference;
    return LoadKind::Ordinary;
}

// A position of an ordinary load: "部材長" is the element length (-1.0), and at
// the end "左端と同じ" the begin position (-3.0); otherwise a real number.
bool read_position(std::string_view text, bool end_position, double& x) {
    static const std::string LENGTH = to_cp932("部材長");
    static const std::string SAME_AS_BEGIN = to_cp932("左端と同じ");
    if (starts_with(text, LENGTH)) {
        // The mark shares its place with real positions, so a typed -1.0 means the same as the
        // word.
        x = -1.0;
        return true;
    }
    if (end_position && starts_with(text, SAME_AS_BEGIN)) {
        x = -3.0;
        return true;
    }
    return read_free(text, x);
}

// The axis mark of a temperature-difference load: 2.0 for the element's y
// axis ("Y..." or "要素座標Y"), else 0.0.
double axis_mark(std::string_view word) {
    static const std::string ELEMENT_Y = to_cp932("要素座標Y");
    // Words other than these two forms give 0.0 and are not refused; a lower-case "y" is among
    // them.
    return (!word.empty() && word[0] == 'Y') || starts_with(word, ELEMENT_Y) ? 2.0 : 0.0;
}

}  // namespace

void read_load_elem(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& loads_given) {
    static const std::string UNKNOWN = to_cp932(" 223.要素荷重[LOAD_ELEM] unknown input ");
    static const std::string ERROR_TITLE = to_cp932(" Error in 223.要素荷重[LOAD_ELEM]");
    static const std::string TOO_MANY = to_cp932("     同じ要素に作用する分布荷重数が多すぎる.  ");
    static const std::string NEW_CASE = to_cp932("読み込み中：　固定要素荷重 (");
    static const LoadLineTexts LINE_TEXTS{UNKNOWN, ERROR_TITLE, "     FOR   ELEM  FROM =", true, NEW_CASE};
    static constexpr BlockHeader HEADER = LOAD_ELEM_HEADER;

    // Cleared before the block is looked up, so a model without the block has no member loads. The
    // counts must start at 0 because they also give the next free place in each list.
    model.MEMBER_LOAD_COUNT.fill(0);
    model.MEMBER_LOAD_DIR.fill(0);
    model.MEMBER_LOAD_VALUE.fill(0.0);

    BlockInput block(files);
    if (!block.find(HEADER)) return;
    InputEchoTrace echo(files);
    echo.write_header(block.header_line());

    const RangeTable elements = element_range_table(model);
    // The smaller of the configured maximum and the real extent of the direction table, so a load
    // number within the limit also fits that table.
    const std::int32_t limit =
        static_cast<std::int32_t>(std::min<std::int64_t>(model.MAX_LOAD_PER_ELEMENT, model.MEMBER_LOAD_DIR.extent(3)));
    TextFile& chk = files.chk();
    for_each_block_row(block, &echo, [&](const std::string& row) {
        auto reject = [&] { report_unknown_input(chk, UNKNOWN, row, error_count); };

        // A first look decides the kind of the line from its fifth field.
        std::string case_name, name1, name2, word;
        int increment = 0;
        // Reads only the five leading fields, which the three kinds share; what follows them is
        // left to the full reading below.
        if (!read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                       text_item(word, 32))) {
            reject();
            return;
        }
        const LoadKind kind = load_kind(word);
        std::string word10, axis_word, begin_text, end_text;
        double v1 = 0.0, v2 = 0.0, v3 = 0.0;
        // Places that a kind does not fill stay 0.0, as the last two do for a temperature load.
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        bool ok = false;
        switch (kind) {
            case LoadKind::Ordinary:
                // The word is read again at width 10, the width that the direction lookup
                // compares. The two position texts are decoded only if the row itself could be
                // read, and a failure of either refuses the row.
                ok = read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                               text_item(word10, 10), v1, v2, text_item(begin_text, 32), text_item(end_text, 32)) &&
                     read_position(begin_text, false, values[2]) && read_position(end_text, true, values[3]);
                values[0] = v1;
                values[1] = v2;
                break;
            case LoadKind::Temperature:
                ok = read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                               text_item(word10, 10), v1, v2);
                values[0] = v1;
                values[1] = v2;
                break;
            case LoadKind::TemperatureDifference:
                ok = read_free(row, text_item(case_name, 20), text_item(name1, 32), text_item(name2, 32), increment,
                               text_item(word10, 10), v1, v2, v3, text_item(axis_word, 10));
                values[0] = v1;
                values[1] = v2;
                values[2] = v3;
                values[3] = axis_mark(axis_word);
                break;
        }
        if (!ok) {
            reject();
            return;
        }
        // Echoes the values as decoded, so a position given as a word appears as its negative
        // mark. A row refused further down has already been echoed.
        switch (kind) {
            case LoadKind::Ordinary:
                echo.write(format_line(
                    "(A20,1X,A17,A17,I9,1X,A10,4E12.4)",
                    {case_name, name1, name2, increment, word10, values[0], values[1], values[2], values[3]}));
                break;
            case LoadKind::Temperature:
                echo.write(format_line("(A20,1X,A17,A17,I9,1X,A10,2E12.4)",
                                       {case_name, name1, name2, increment, word10, v1, v2}));
                break;
            case LoadKind::TemperatureDifference:
                echo.write(format_line("(A20,1X,A17,A17,I9,1X,A10,3E12.4,1X,A10)",
                                       {case_name, name1, name2, increment, word10, v1, v2, v3, axis_word}));
                break;
        }

        NameSelection selection;
        LoadCaseSlot slot;
        if (!take_load_line(model, files, elements, LINE_TEXTS, row, {case_name, name1, name2, increment}, selection,
                            slot, error_count, loads_given))
            return;

        std::int32_t code = 0;
        // 100 and 200 lie outside the range -6 to 6 of the direction codes, so the kind of a
        // stored load can be told from its code alone. Only an ordinary load can leave 0.
        switch (kind) {
            case LoadKind::Ordinary:
                code = member_load_direction_code(word10);
                break;
            case LoadKind::Temperature:
                code = 100;
                break;
            case LoadKind::TemperatureDifference:
                code = 200;
                break;
        }
        // The case has been settled by now, so a line with an unknown word can be refused after
        // its case has entered the case list.
        if (code == 0) {
            reject();
            return;
        }

        // Appends the load to the list of one element. A full list gives an error for that element
        // alone, and the other elements of the same line still get the load.
        auto load_element = [&](std::int32_t e) {
            const std::int32_t n = model.MEMBER_LOAD_COUNT(e, slot.slot) + 1;
            if (n > limit) {
                chk.write_line(free_line({ERROR_TITLE}));
                chk.write_line(free_line({"     MAX of LOAD in an Element =", model.MAX_LOAD_PER_ELEMENT}));
                chk.write_line(free_line({TOO_MANY, e}));
                chk.write_line(free_line({"     FOR   ELEM  =", model.ELEMENT_NAME(e)}));
                ++error_count;
                return;
            }
            // Raised only after the limit check, so the count never exceeds the entries that are
            // stored.
            model.MEMBER_LOAD_COUNT(e, slot.slot) = n;
            model.MEMBER_LOAD_DIR(e, slot.slot, n) = code;
            for (int j = 1; j <= 4; ++j) model.MEMBER_LOAD_VALUE(e, slot.slot, j, n) = values[j - 1];
        };
        // A number that no element bears is passed over without a message.
        for_each_selected(
            selection,
            [&](std::int32_t number) {
                // The selection yields user numbers, whereas the load tables are indexed by
                // position in the element table.
                return find_integer_index(model.NUMBER_ELEMENT, model.ELEMENT_NUMBER, number);
            },
            load_element);
    });
}

}  // namespace ortelan
