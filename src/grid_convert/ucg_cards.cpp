/*
 * Turns the cleaned copy of a card-image input into records and works out which stretch of them
 * one conversion call reads. read_ucg_cards must fill the records first; locate_ucg_data_set then
 * takes the header and title cards from them and sets the index ranges, and set_ucg_point_range
 * may move the point range once p_replace is known. The field readers at the end turn card columns
 * into numbers. Input that breaks a rule ends the run through stops that do not return, so the
 * code after a check relies on it having held.
 */
#include "grid_convert/ucg_cards.h"

#include <fmt/format.h>

#include <string>

#include "model/input_stop.h"
#include "runtime/card_fields.h"
#include "runtime/clean_line.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"

namespace ortelan {

namespace {

struct Texts {
    std::string unit = to_cp932("  単位: kN, m, kN･m");
};

// Built on the first call, so the texts are converted to CP932 once and not during static
// initialisation.
const Texts& texts() {
    static const Texts t;
    return t;
}

bool has_grid2(std::string_view card) { return card_keyword_is(card, 6, "GRID-2"); }

}  // namespace

void read_ucg_cards(WorkFileSet& files, UcgCards& cards) {
    cards.records.clear();
    TextFile& input = files.input();
    std::string record;
    bool read = input.rewind();
    while (read) {
        const ReadLine r = input.read_line(record, UCG_RECORD_WIDTH);
        if (r == ReadLine::End) break;
        // A failed rewind and a read error both leave `read` false and meet in the stop below. A
        // record reported as too long is no error: it is kept, cut to the width.
        if (r == ReadLine::Error)
            read = false;
        else
            cards.records.push_back(record);
    }
    if (!read)
        stop_with_box_only(files, to_cp932("入力ファイルを読み込めません: ") + input.error(), ucg_listing_caption(),
                           "the cleaned copy of the card-image input cannot be read: " + input.error(),
                           EXIT_FILE_ERROR);
}

void check_ucg_header_line(WorkFileSet& files, const UcgInputNames& names) {
    if (names.INPUT_FILE.empty()) return;
    TextFile raw;
    if (!raw.open(names.INPUT_FILE, OpenOptions{.read_only = true, .regular_target = true})) return;
    std::string line;
    const ReadLine r = raw.read_line(line, INPUT_READ_LIMIT);
    raw.close();
    // An empty file makes no cleaned records either; the count of lines
    // reports it.
    if (r == ReadLine::Error || r == ReadLine::End) return;
    // Each case except Copy, which returns, must set this: it is appended to `head` below, and a
    // null pointer cannot be.
    const char* why = nullptr;
    switch (clean_read_line(r, line, true)) {
        case CleanedLine::Copy:
            return;
        case CleanedLine::Comment:
        case CleanedLine::Blank:
            why = "line 1 is blank or a comment line.";
            break;
        case CleanedLine::TooLong:
            why = "line 1 is 4096 characters or longer, too long for the cleaned copy.";
            break;
        case CleanedLine::End:
            why = "line 1 is \"[END_ALL]\", which ends the input before any card.";
            break;
    }
    const std::string head = "The first line of the file must be the header card (columns 21-22 \"SI\" for kN): ";
    stop_on_ucg_error(files, head + why);
}

// The result serves as the open end of a range, so the END card itself is left out; a `from` at or
// past the last record gives the record count.
std::size_t ucg_set_end(const UcgCards& cards, std::size_t from) {
    const std::size_t n = cards.records.size();
    for (std::size_t i = from; i < n; ++i)
        if (starts_with(cards.records[i], "END")) return i;
    return n;
}

void locate_ucg_data_set(Model& m, WorkFileSet& files, UcgCards& cards, UcgConversion& state) {
    const auto& r = cards.records;
    // Guards r[0] and r[1] below.
    if (r.size() < 2)
        stop_on_ucg_error(files, "The file has fewer than two lines: it needs a header card and a title card.");
    state.u = card_keyword_is(r[0], 21, "SI") ? 1.0 : 9.80665;

    // Read before GIRDER_TYPE is overwritten below. A call for the second set implies two sets
    // even when the title card has no "PRE".
    const bool second_set = m.GIRDER_TYPE != GIRDER_NON_COMPOSITE;
    const bool two_sets = second_set || card_keyword_is(r[1], 45, "PRE");
    std::size_t title = 1;
    // The search starts past the header and title cards, so a title beginning with "END" does not
    // close the set.
    std::size_t first_end = ucg_set_end(cards, 2);
    if (two_sets) {
        // "GRID-2" opens the second set; no card of the first one, the header
        // and title cards included, may carry it.
        for (std::size_t i = 0; i < first_end; ++i)
            if (has_grid2(r[i]))
                stop_on_card_error(files, r[i],
                                   "\"GRID-2\" in columns 6-11 opens the second data set, but this card lies in the "
                                   "first data set (before its END card).");
        // With the first END at record 9 and GRID-2 at 10, the second title is record 11 and its
        // cards start at 12. Without an END card the search starts at the end and finds nothing.
        std::size_t grid2 = first_end;
        while (grid2 < r.size() && !has_grid2(r[grid2])) ++grid2;
        if (grid2 == r.size())
            stop_on_ucg_error(files,
                              "The title card has \"PRE\" (two data sets), but no card after the first data set has "
                              "\"GRID-2\" in columns 6-11: the second data set is missing.");
        // Also checked on the call for the first set, so a missing second title stops the run
        // before that set is converted.
        if (grid2 + 1 == r.size())
            stop_on_card_error(files, r[grid2], "The second data set has no title card after its GRID-2 card.");
        if (second_set) title = grid2 + 1;
    }
    m.GIRDER_TYPE = !two_sets ? GIRDER_NON_COMPOSITE : second_set ? GIRDER_AFTER_COMPOSITE : GIRDER_BEFORE_COMPOSITE;

    const std::string title_text = "TITLE:  " + card_columns(r[title], 11, 50);
    m.TITLE = std::string(trim_right(title_text)) + texts().unit;

    cards.pass1_begin = title + 1;
    cards.set_begin = title + 1;
    cards.set_end = title == 1 ? first_end : ucg_set_end(cards, title + 1);
    // The default that stays when set_ucg_point_range returns early.
    cards.point_begin = cards.set_begin;
    cards.point_end = cards.set_end;
}

void set_ucg_point_range(UcgCards& cards, const UcgConversion& state) {
    if (!state.p_replace) return;
    // Record 2 is the first card after the header and title cards.
    cards.point_begin = 2;
    cards.point_end = ucg_set_end(cards, 2);
}

std::int32_t ucg_integer_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last) {
    const auto v = read_card_integer(card, first, last);
    if (!v) stop_on_card_error(files, card, fmt::format("Columns {}-{} hold no integer.", first, last));
    return *v;
}

double ucg_real_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last, int decimals) {
    const auto v = read_card_real(card, first, last, decimals);
    if (!v) stop_on_card_error(files, card, fmt::format("Columns {}-{} hold no number.", first, last));
    return *v;
}

double ucg_f10_field(WorkFileSet& files, std::string_view card, std::size_t first) {
    // Ten columns, both ends included: `first` 21 reads columns 21-30.
    return ucg_real_field(files, card, first, first + 9, 4);
}

UcgCrossBeams ucg_cross_beams(WorkFileSet& files, std::string_view card) {
    // Braced values are evaluated left to right, so a bad s1 is reported before a bad s2. Zero and
    // negative numbers pass.
    return {ucg_integer_field(files, card, 11, 15), ucg_integer_field(files, card, 16, 20)};
}

}  // namespace ortelan
