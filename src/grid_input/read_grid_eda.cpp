/*
 * Resolves the six words of a row to girder and cross-beam positions, decides whether the row is
 * taken, passed over or reported, and writes the codes of a taken row into GRID_POINT_MAP. The
 * name tables and their counts must be filled before, since the decision rests on lookups in them.
 * Where two rows reach the same grid point, the later one overwrites the earlier. A reported row
 * only raises ERROR_COUNT, and reading goes on with the next row.
 */
#include "grid_input/read_grid_eda.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr BlockHeader GRID_EDA_HEADER = grid_block_header("[GRID_EDA");
constexpr std::size_t WORD_WIDTH = 256;

struct Texts {
    std::string title = to_cp932("111.枝桁[GRID_EDA] ");
    std::string order_error = to_cp932("   (1) 横桁名入力Error; (2) 横桁名始 >= 終 ");
    std::string impossible = to_cp932("   不可能の形状を入力しています．");
    std::string included = to_cp932("含む");
    std::string excluded = to_cp932("含ま");
    std::vector<std::string> order_lines = {
        to_cp932("枝桁,桁分岐の入力がある場合, 解析設定") + "\t" + to_cp932("103.[GRID_OPTION]に"),
        to_cp932("主桁横桁順番自動計算は NO に設定してください."),
        to_cp932(" また，102.[GRID_GRID]のライン名，主桁名（上から下まで），"),
        to_cp932("横桁名（左から右まで）は順番に入力して下さい．"),
        "",
    };
    std::string order_box =
        "Error in Your Data," + to_cp932(
                                    " 枝桁,桁分岐の入力がある場合,　解析設定 103.[GRID_OPTION]に"
                                    "主桁横桁順番自動計算は NO に設定してください."
                                    "  また，102.[GRID_GRID]のライン名，主桁名（上から下まで），"
                                    "横桁名（左から右まで）は順番に入力して下さい．"
                                    "終了してもよろしいですか?  \n\n<はい>： 終了；　　<いいえ>：継続");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// What a flag says about its end of the range.
enum class Flag { Excluded, IncludedMark, Included };

// The two Japanese words share their first character, so the prefixes compared hold two. A word
// matching none of the four prefixes, such as "2", counts as included without a mark.
Flag read_flag(std::string_view word) {
    const Texts& t = texts();
    if (starts_with(word, "0") || starts_with(word, t.excluded)) return Flag::Excluded;
    if (starts_with(word, "1") || starts_with(word, t.included)) return Flag::IncludedMark;
    return Flag::Included;
}

// A word of the row as the 20-byte name it is sought by.
std::int32_t silent_lookup(std::string_view word, std::int32_t count, const Vec<Name20>& names) {
    return find_line_index_silently(Name20(word).padded(), count, names);
}

void report_row(WorkFileSet& files, std::string_view row, std::string_view reason, GridReading& reading) {
    TextFile& chk = files.chk();
    chk.write_line("");
    chk.write_line(free_line({" Unknown input in ", texts().title}));
    if (!reason.empty()) chk.write_line(free_line({reason}));
    chk.write_line("    " + std::string(trim(row)));
    ++reading.ERROR_COUNT;
}

}  // namespace

void read_grid_eda(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    BlockInput block(files);
    if (!block.find(GRID_EDA_HEADER)) return;
    const std::int32_t M = m.MAX_GIRDER;
    bool asked = false;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        std::array<std::string, 6> w;
        FreeReader r(row);
        for (std::string& word : w) r.next_text(word, WORD_WIDTH);
        if (!r.ok()) return;

        std::int32_t g1 = silent_lookup(w[0], m.NUMBER_GIRDER, m.GIRDER_NAME);
        std::int32_t s1 = silent_lookup(w[1], m.NUMBER_SWAY, m.SWAY_NAME);
        std::int32_t s2 = silent_lookup(w[3], m.NUMBER_SWAY, m.SWAY_NAME);
        const std::int32_t h = silent_lookup(w[5], m.NUMBER_GIRDER, m.GIRDER_NAME);
        if (g1 == 0 || h == 0 || s1 == 0 || s2 == 0 || s1 >= s2) {
            // Each of the two names may be a girder or a deck line to count as known. An unknown
            // to cross beam leaves s2 at 0, so s1 >= s2 holds and the row is reported with the
            // order text; an unknown from cross beam leaves s1 at 0 and passes silently when s2 is
            // found.
            bool known = g1 > 0 && h > 0;
            if (!known)
                known = (g1 > 0 || silent_lookup(w[0], m.NUMBER_LINE, m.LINE_NAME) > 0) &&
                        (h > 0 || silent_lookup(w[5], m.NUMBER_LINE, m.LINE_NAME) > 0);
            if (known && s1 < s2) return;  // a deck-line row, or an unknown from cross beam
            report_row(files, row, s1 >= s2 ? std::string_view(t.order_error) : std::string_view(), reading);
            return;
        }

        if (reading.CALC && !asked) {
            asked = true;
            ask_about_automatic_order(files, t.order_lines, t.order_box);
        }

        const Flag start = read_flag(w[2]);
        const Flag end = read_flag(w[4]);
        // At least one cross beam lies between the ends. With h = 2, M = 50, cross beams 3 to 6,
        // start "1" and end "0", s2 becomes 5 and points 3, 4 and 5 get 102; the mark below then
        // turns point 3 into 52.
        if (s2 >= s1 + 2) {
            std::int32_t v = h;
            if (start == Flag::Excluded) {
                s1 = std::min(s1 + 1, m.NUMBER_SWAY);
                v = h + 2 * M;
            }
            if (end == Flag::Excluded) {
                s2 = std::max(s2 - 1, 1);
                if (v <= M) v = h + 2 * M;
            }
            for (std::int32_t s = s1; s <= s2; ++s) m.GRID_POINT_MAP(g1, s) = v;
        } else if (start == Flag::Excluded && end == Flag::Excluded) {
            // No cross beam lies between the two ends, so the code goes to the first one alone,
            // and the return keeps the end marks below from running.
            m.GRID_POINT_MAP(g1, s1) = -2;
            return;
        } else if (start == Flag::Excluded || end == Flag::Excluded) {
            report_row(files, row, t.impossible, reading);
            return;
        } else {
            m.GRID_POINT_MAP(g1, s1) = h;
            m.GRID_POINT_MAP(g1, s2) = h;
        }
        // The marks come last because the loop above has already written these points. An end is
        // moved inward only when it is excluded, so a marked end still stands at the cross beam
        // the row named.
        if (start == Flag::IncludedMark) m.GRID_POINT_MAP(g1, s1) = h + M;
        if (end == Flag::IncludedMark) m.GRID_POINT_MAP(g1, s2) = h + M;
    });
}

}  // namespace ortelan
