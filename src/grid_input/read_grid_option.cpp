/*
 * Reads the optional settings of a grid input and compares two input names. A row is matched
 * against a key table, its key and label are read, and the same reader, now standing at the value,
 * is passed on so that the value can be applied to the options or the reading state. A row that
 * does not read is listed and counted in that reading state, and the run is stopped after the
 * block rather than at the first bad row. The name comparison does not depend on the block.
 */
#include "grid_input/read_grid_option.h"

#include <algorithm>
#include <string>

#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr std::int32_t GRID_OPTION_LINE_LIMIT = 50;
// The rows give the influence components in percent.
constexpr double PERCENT = 0.01;

enum class OptionItem {
    Calc,
    Numb,
    QuilComponents,
    ReactionF,
    Force,
    Disp,
    ReactionC,
    FzInfl,
    FxInfl,
    FyInfl,
    NoStaticC,
    BeforePlusAft,
};

struct OptionKey {
    std::string_view key;
    OptionItem item;
};

constexpr OptionKey OPTION_KEYS[] = {
    {"CALC", OptionItem::Calc},
    {"NUMB", OptionItem::Numb},
    {"QUIL", OptionItem::QuilComponents},
    {"REACTION_F", OptionItem::ReactionF},
    {"FORCE_", OptionItem::Force},
    {"DISP", OptionItem::Disp},
    {"REACTION_C", OptionItem::ReactionC},
    {"FZ_INFL", OptionItem::FzInfl},
    {"FX_INFL", OptionItem::FxInfl},
    {"FY_INFL", OptionItem::FyInfl},
    {"NO_STATIC_C", OptionItem::NoStaticC},
    {"BEFORE_PLUS_AFT", OptionItem::BeforePlusAft},
};

struct Texts {
    std::string axial = to_cp932("軸力");
    std::string all = to_cp932("全部");
    std::string stop_box = to_cp932("[GRID_OPTION] データの入力 Error in Your Data,");
    std::string suffix_after_jp = to_cp932("_合成後");
    std::string after_jp = to_cp932("合成後");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The first byte alone counts, so NO, n and 0 mean no, and so does 01. A word that is neither yes
// nor no leaves the setting as it was.
bool is_no(std::string_view v) { return !v.empty() && (v[0] == '0' || v[0] == 'n' || v[0] == 'N'); }
bool is_yes(std::string_view v) { return !v.empty() && (v[0] == '1' || v[0] == 'y' || v[0] == 'Y'); }

// Reads the VALUE of a recognised row (after KEY and LABEL) and applies it;
// false when it does not read.
bool read_option_value(OptionItem item, FreeReader& r, GridOptions& o, GridReading& reading) {
    // The influence components take a number and the other items a word, so they are handled
    // apart. A value of 30 is stored as 30 * 0.01 = 0.3, and a failed read leaves the target
    // untouched.
    if (item == OptionItem::FzInfl || item == OptionItem::FxInfl || item == OptionItem::FyInfl) {
        double value = 0.0;
        if (!r.next(value).ok()) return false;
        double& target = item == OptionItem::FzInfl ? o.FZ_INFL : item == OptionItem::FxInfl ? o.FX_INFL : o.FY_INFL;
        target = value * PERCENT;
        return true;
    }
    std::string v;
    if (!r.next(v).ok()) return false;
    // A row can switch CALC, NUMB and REACTION_F off but not on, and FORCE_, DISP, REACTION_C,
    // NO_STATIC_C and BEFORE_PLUS_AFT on but not off. The opposite word has no effect, even after
    // an earlier row changed the setting.
    switch (item) {
        case OptionItem::Calc:
            if (is_no(v)) reading.CALC = false;
            break;
        case OptionItem::Numb:
            if (is_no(v)) reading.NUMB = false;
            break;
        case OptionItem::QuilComponents:
            if (starts_with(v, texts().axial)) o.QUIL_COMPONENTS = 4;
            if (starts_with(v, texts().all)) o.QUIL_COMPONENTS = 6;
            break;
        case OptionItem::ReactionF:
            if (is_no(v)) o.REACTION_F = 0;
            break;
        case OptionItem::Force:
            if (is_yes(v)) o.FORCE_ = 1;
            break;
        case OptionItem::Disp:
            if (is_yes(v)) o.DISP = 1;
            break;
        case OptionItem::ReactionC:
            if (is_yes(v)) o.REACTION_C = 1;
            break;
        case OptionItem::NoStaticC:
            if (is_yes(v)) o.NO_STATIC_C = 1;
            break;
        case OptionItem::BeforePlusAft:
            if (is_yes(v)) o.BEFORE_PLUS_AFT = 1;
            break;
        default:
            break;
    }
    // A word without effect still counts as read, so its row is not reported.
    return true;
}

// The lines of a row that does not read: the block's own form, without an
// empty line first and with a line of four blanks after the row.
void report_option_row(WorkFileSet& files, std::string_view row, GridReading& reading) {
    static const std::string lead = " Unknown input in 103 [GRID_OPTION] ";
    TextFile& chk = files.chk();
    chk.write_line(free_line({lead}));
    chk.write_line(std::string("    ") + std::string(trim(row)));
    chk.write_line("    ");
    ++reading.ERROR_COUNT;
}

}  // namespace

void read_grid_option(GridOptions& options, WorkFileSet& files, GridReading& reading) {
    // Set before the block is sought, so that both hold when it is absent.
    reading.CALC = true;
    reading.NUMB = true;
    BlockInput block(files);
    if (!block.find(GRID_OPTION_HEADER)) return;
    for_each_grid_row(block, GRID_OPTION_LINE_LIMIT, [&](const std::string& row) {
        const OptionKey* key = std::find_if(std::begin(OPTION_KEYS), std::end(OPTION_KEYS),
                                            [&](const OptionKey& k) { return has_key(row, k.key); });
        if (key == std::end(OPTION_KEYS)) return;
        FreeReader r(row);
        std::string word, label;
        r.next(word).next(label);
        // The value is tried only when key and label were read, and a failure of either step gives
        // one report for the row.
        if (!r.ok() || !read_option_value(key->item, r, options, reading)) report_option_row(files, row, reading);
    });
    // The count is not reset in this function, so errors that the reading state already held when
    // the block was found end the run as well.
    if (reading.ERROR_COUNT != 0) stop_reading(files, texts().stop_box, SEE_CHECK_LISTING_UPPER);
}

std::int32_t check_composite_pair_names(std::string_view before_name, std::string_view after_base_name) {
    const Texts& t = texts();
    std::string_view a = trim_right(after_base_name);
    // The first suffix the name ends with decides; a name no longer than
    // that suffix keeps it.
    const std::string_view suffixes[] = {t.suffix_after_jp, t.after_jp, "_AFTER", "_after", "AFTER", "after"};
    // The forms with an underscore must come before the bare ones: BRIDGE_AFTER is cut to BRIDGE,
    // whereas trying AFTER first would leave BRIDGE_, which is no prefix of BRIDGE.
    for (std::string_view suffix : suffixes)
        if (a.ends_with(suffix)) {
            // The break follows even when nothing is cut: a name that is just _AFTER stays whole
            // and is not shortened to an underscore by the later AFTER.
            if (a.size() > suffix.size()) a.remove_suffix(suffix.size());
            break;
        }
    // Cutting the suffix can expose blanks that stood before it, as in "BRIDGE AFTER", and they
    // would spoil the prefix test.
    a = trim_right(a);
    const std::string_view b = trim_right(before_name);
    // BRIDGE matches both BRIDGE and BRIDGE_BEFORE. An after name of blanks is empty by now and
    // gives 1, since the empty text is a prefix of every name.
    return b.starts_with(a) ? 1 : 0;
}

}  // namespace ortelan
