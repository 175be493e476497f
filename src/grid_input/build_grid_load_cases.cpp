/*
 * Builds the load-case name table of the grid model, together with the slots and marks that hold
 * positions in it. The names carried over from a before-composite run come first, then the
 * distinct names of the run's own deck and point loads, the totals or time-dependent cases, the
 * live-load cases with their combinations, and last the combinations with the before-composite
 * dead load. Positions are recorded while the table grows, so reordering the steps changes the
 * stored numbers. After the carried names, CaseTable does the appending and holds the running
 * count, from which the model's counts are taken at fixed points. Unreadable before-composite
 * results or too many cases end the run.
 */
#include "grid_input/build_grid_load_cases.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

#include "grid_input/deck_continuity.h"
#include "model/before_composite_run.h"
#include "model/input_stop.h"
#include "model/request_flags.h"
#include "model_input/block_frame.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// Counted in bytes, so a name holds at most ten double-byte characters.
constexpr std::size_t CASE_NAME_WIDTH = 20;

// A derived case: its slot in CASE_SLOT and its name (CP932).
struct SlotName {
    std::int32_t slot;
    std::string name;
};
using SlotGroup = std::vector<SlotName>;

// Gives the names consecutive slots: four names from slot 3 on take slots 3 to 6. The order of the
// names therefore fixes which slot each one gets.
SlotGroup slot_group(std::int32_t first_slot, std::initializer_list<const char*> names) {
    SlotGroup group;
    std::int32_t slot = first_slot;
    for (const char* n : names) group.push_back(SlotName{slot++, to_cp932(n)});
    return group;
}

struct Texts {
    std::string before_prefix = to_cp932("前");
    std::string casting_step = to_cp932("打設Step");
    std::string combined_total = to_cp932("[前+後死+雪]");
    std::string dead_snow_total = to_cp932("前_[死荷重+雪荷重]");
    std::string equal_names = to_cp932("合成前から引き継いだ荷重ケース名が同じです: ");
    std::string progress = to_cp932("読み込み中：　荷重ケースを作成 (");
    std::string self_named = to_cp932("101.合成前ファイル名がこの入力データ自身です！　< ");
    std::string self_named_tail = to_cp932(" > の合成前ファイル名を正しく入力して下さい!  ");
    std::string too_many = to_cp932("影響値荷重ケース数が制限値を越えました！");
    std::string too_many_box = to_cp932("荷重ケース数が制限値を越えました！,");
    std::vector<std::string> creep_three = {to_cp932("[クリープ]"), to_cp932("[乾燥収縮]"), to_cp932("[温度差]")};
    std::vector<std::string> creep_four = {to_cp932("[クリープ]"), to_cp932("[乾燥収縮]"), to_cp932("[温度差正]"),
                                           to_cp932("[温度差負]")};
    std::vector<std::string> totals = {to_cp932("[死荷重合計]"), to_cp932("[雪荷重]"), to_cp932("[死荷重+雪荷重]")};
    std::vector<std::string> before_plus_after_totals = {to_cp932("[前+後死合計]"), to_cp932("[前+後雪荷重]"),
                                                         to_cp932("[前+後死+雪]")};
    // The groups below share one slot range and must not overlap. They fill 1 to 54 without gaps,
    // with 101 to 104 for the crowd plus L-load pairs, so a name added to a group would run into
    // the first slot of the next one.
    SlotGroup crowd = slot_group(1, {"群集荷重 - 最大", "群集荷重 - 最小"});
    SlotGroup bl = slot_group(3, {"B活L荷重P1 最大", "B活L荷重P1 最小", "B活L荷重P2 最大", "B活L荷重P2 最小"});
    SlotGroup crowd_bl = slot_group(101, {"群集+BL活 最大", "群集+BL活 最小"});
    SlotGroup al = slot_group(7, {"A活L荷重P1 最大", "A活L荷重P1 最小", "A活L荷重P2 最大", "A活L荷重P2 最小"});
    SlotGroup crowd_al = slot_group(103, {"群集+AL活 最大", "群集+AL活 最小"});
    SlotGroup bt = slot_group(11, {"B活T荷重 - 最大", "B活T荷重 - 最小"});
    SlotGroup at = slot_group(13, {"A活T荷重 - 最大", "A活T荷重 - 最小"});
    SlotGroup dead_bl =
        slot_group(15, {"(死+BL荷重)-最大", "(死+BL荷重)-最小", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小"});
    SlotGroup dead_al =
        slot_group(19, {"(死+AL荷重)-最大", "(死+AL荷重)-最小", "-(死+AL荷重)-最大", "-(死+AL荷重)-最小"});
    SlotGroup dead_bt =
        slot_group(23, {"(死+BT荷重)-最大", "(死+BT荷重)-最小", "-(死+BT荷重)-最大", "-(死+BT荷重)-最小"});
    SlotGroup dead_at =
        slot_group(27, {"(死+AT荷重)-最大", "(死+AT荷重)-最小", "-(死+AT荷重)-最大", "-(死+AT荷重)-最小"});
    SlotGroup dead_crowd =
        slot_group(31, {"死+雪+群集-最大", "死+雪+群集-最小", "-死+雪+群集-最大", "-死+雪+群集-最小"});
    SlotGroup both_bl =
        slot_group(35, {"前後死+BL活-最大", "前後死+BL活-最小", "-前後死+BL活-最大", "-前後死+BL活-最小"});
    SlotGroup both_al =
        slot_group(39, {"前後死+AL活-最大", "前後死+AL活-最小", "-前後死+AL活-最大", "-前後死+AL活-最小"});
    SlotGroup both_bt =
        slot_group(43, {"前後死+BT活-最大", "前後死+BT活-最小", "-前後死+BT活-最大", "-前後死+BT活-最小"});
    SlotGroup both_at =
        slot_group(47, {"前後死+AT活-最大", "前後死+AT活-最小", "-前後死+AT活-最大", "-前後死+AT活-最小"});
    SlotGroup both_crowd =
        slot_group(51, {"前後死+群集-最大", "前後死+群集-最小", "-前後死+群集-最大", "-前後死+群集-最小"});
};

const Texts& texts() {
    static const Texts t;
    return t;
}

const Name20& no_load_case() {
    static const Name20 n("NO_LOAD_CASE");
    return n;
}

// The position in `name` (0-based, from `from` on, on character boundaries
// when `from` is one) of the first "_" that is a character of its own;
// npos when there is none.
std::size_t find_single_byte_underscore(std::string_view name, std::size_t from) {
    // The second byte of a CP932 double-byte character can have the same value as "_". The scan
    // therefore starts at 0 and steps by whole characters even when `from` lies further on.
    for (std::size_t i = 0; i < name.size(); i += char_width(name, i))
        if (i >= from && name[i] == '_') return i;
    return std::string_view::npos;
}

// The case table as it grows: appending beyond MAX_CASE_NAME - 2 names ends
// the run before the name is written.
class CaseTable {
public:
    CaseTable(Model& m, WorkFileSet& files) : m_(m), files_(files) {}

    std::int32_t count = 0;

    std::int32_t append(const std::string& name) {
        // With MAX_CASE_NAME = 100 the 98th name is still accepted and the 99th stops the run.
        if (count >= m_.MAX_CASE_NAME - 2) stop_too_many(count + 1);
        m_.CASE_NAME(++count) = name;
        return count;
    }
    void append_group(const SlotGroup& group) {
        // CASE_SLOT turns a fixed slot into the position the case got in this run, so a case can
        // be found whatever came before it.
        for (const SlotName& s : group) m_.CASE_SLOT(s.slot) = append(s.name);
    }
    // The position of a case among positions first..count, 0 when absent.
    std::int32_t find(std::int32_t first, std::string_view name) const {
        // Starting at `first` keeps carried names out of the search: an own case with the same
        // name as a carried one gets a position of its own.
        for (std::int32_t i = first; i <= count; ++i)
            if (m_.CASE_NAME(i) == name) return i;
        return 0;
    }

private:
    // The number listed as inputed is the first position that did not fit, not the total the input
    // would need.
    [[noreturn]] void stop_too_many(std::int32_t wanted) {
        const Texts& t = texts();
        TextFile& chk = files_.chk();
        chk.write_line(blank_line());
        chk.write_line(blank_line());
        chk.write_line(free_line({t.too_many}));
        chk.write_line(blank_line());
        write_count_line(chk, "Max number of LOAD CASE = ", m_.MAX_CASE_NAME);
        chk.write_line("  ");
        write_count_line(chk, "Inputed       LOAD CASE = ", wanted);
        stop_on_input_error(files_, t.too_many_box + std::string(SEE_CHECK_LISTING_LOWER), INPUT_STOP_CAPTION);
    }

    Model& m_;
    WorkFileSet& files_;
};

// Shows a message box and ends with EXIT_FILE_ERROR; it writes nothing to the check listing
// itself.
[[noreturn]] void stop_without_before_results(const GridLoadCaseSource& source) {
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    MessageBoxRequest box;
    box.text = before_composite_results_missing_text(source.FILENAME_BEFORE);
    box.caption = std::string(INPUT_STOP_CAPTION);
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Information;
    platform().message_box(box);
    end_program(EXIT_FILE_ERROR,
                "the before-composite results cannot be read: " + from_cp932(trim(source.FILENAME_BEFORE)));
}

[[noreturn]] void stop_on_self_named_input(WorkFileSet& files, const GridLoadCaseSource& source) {
    const Texts& t = texts();
    const std::string text = t.self_named + std::string(trim(source.INPUT_STEM)) + ".ABD" + t.self_named_tail;
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(free_line({text}));
    chk.write_line(blank_line());
    stop_on_input_error(files, text, INPUT_STOP_CAPTION);
}

// The names at the start of the before-composite run's store.
std::vector<Name20> read_before_composite_names(Model& m, WorkFileSet& files, BinaryFile& result_store,
                                                const GridLoadCaseSource& source) {
    // The same limit as in CaseTable::append, so carried and appended names count against one
    // ceiling.
    const std::int32_t max_count = m.MAX_CASE_NAME - 2;
    std::vector<Name20> names;
    if (before_composite_run_is_this_input(source.FILENAME_BEFORE, source.INPUT_BASE_NAME)) {
        // Only a card-image input's own after-composite pass reads this
        // run's store: any other input would take its own results over.
        if (!source.OWN_FIRST_PASS) stop_on_self_named_input(files, source);
        // The store is already open in this branch's normal case and may stand anywhere, so it is
        // rewound before the names at its start are read.
        if (!result_store.is_open() || !result_store.rewind() ||
            !read_stored_case_names(result_store, max_count, names))
            stop_without_before_results(source);
        return names;
    }
    const std::filesystem::path path =
        before_composite_result_file(source.FILENAME_BEFORE, source.FILENAME_BEFORE_GIVEN, ".Z1D");
    std::error_code ec;
    // The error_code form reports a missing file without throwing, so a missing and an empty file
    // take the same stop before anything is opened.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) stop_without_before_results(source);
    BinaryFile store;
    // The outcome is kept so that the store can be closed first; the stop below does not return.
    const bool read = store.open(path, OpenOptions{.read_only = true, .regular_target = true}) &&
                      read_stored_case_names(store, max_count, names);
    store.close();
    if (!read) stop_without_before_results(source);
    return names;
}

// Step 2 of the build: the before-composite run's cases carried over.
std::int32_t link_before_composite_run(Model& m, WorkFileSet& files, BinaryFile& result_store,
                                       const GridLoadCaseSource& source) {
    std::vector<Name20> names = read_before_composite_names(m, files, result_store, source);
    // Rewrites the names in place, so it has to run before they are copied into CASE_NAME.
    const std::int32_t total = carry_before_composite_names(names, files.chk());
    const auto n = static_cast<std::int32_t>(names.size());
    for (std::int32_t i = 1; i <= n; ++i) m.CASE_NAME(i) = names[static_cast<std::size_t>(i - 1)];
    m.CASE_MARK_3 = n;
    // Mark 3 is the number of carried names, mark 5 the position of their combined total, or the
    // last carried name when no total was found. Eight names with the total at 6 give 8 and 6.
    m.CASE_MARK_5 = total > 0 ? total : n;
    return n;
}

// Step 4: one case per distinct name among the run's own cases.
void add_named_load_cases(WorkFileSet& files, CaseTable& table, std::int32_t first_own, std::int32_t rows,
                          const Vec<std::int32_t>& kinds, const Vec<Name20>& names, Vec<std::int32_t>& positions) {
    // A row whose kind is 0 or less takes no case and keeps position 0. Other rows get the
    // position of the case they share or open.
    for (std::int32_t d = 1; d <= rows; ++d) {
        positions(d) = 0;
        if (kinds(d) <= 0) continue;
        // Names are compared after the cut, so "D1_A" and "D1_B" both become "D1" and share one
        // case.
        const std::string name = cut_name_at_underscore(names(d).padded());
        positions(d) = table.find(first_own, name);
        if (positions(d) != 0) continue;
        positions(d) = table.append(name);
        show_reading_progress(files, texts().progress + std::string(trim_right(name)) + ")");
    }
}

// Step 6: the live-load cases and their combinations with the dead load.
void add_live_load_cases(Model& m, CaseTable& table) {
    const Texts& t = texts();
    // A before-composite girder gets no live-load cases. The crowd request is cleared in the model
    // too, so later code that reads it sees none.
    if (m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE) {
        m.LIVE_REQUEST_CROWD = 0;
        m.CASE_MARK_2 = table.count;
        return;
    }
    const bool crowd = m.LIVE_REQUEST_CROWD > 0;
    const bool bl = m.LIVE_REQUEST_BL > 0, al = m.LIVE_REQUEST_AL > 0;
    const bool bt = m.LIVE_REQUEST_BT > 0, at = m.LIVE_REQUEST_AT > 0;
    if (crowd) table.append_group(t.crowd);
    // Taken after the crowd cases and before the L and T loads, so it marks the last position up
    // to and including crowd loading.
    m.CASE_MARK_2 = table.count;
    if (bl) {
        table.append_group(t.bl);
        table.append_group(t.crowd_bl);
    }
    if (al) {
        table.append_group(t.al);
        table.append_group(t.crowd_al);
    }
    if (bt) table.append_group(t.bt);
    if (at) table.append_group(t.at);
    // The combinations follow only after the plain live-load groups, which keeps those groups
    // together in the table.
    if (bl) {
        table.append_group(t.dead_bl);
        // Slot 17 is the third of the group's slots 15 to 18, the first name with a leading minus.
        // If the group lands on positions 20 to 23, the mark is 22. The marks below are formed the
        // same way.
        m.COMBINATION_MARK(2) = m.CASE_SLOT(17);
    }
    if (al) {
        table.append_group(t.dead_al);
        m.COMBINATION_MARK(3) = m.CASE_SLOT(21);
    }
    if (bt) {
        table.append_group(t.dead_bt);
        m.COMBINATION_MARK(4) = m.CASE_SLOT(25);
    }
    if (at) {
        table.append_group(t.dead_at);
        m.COMBINATION_MARK(5) = m.CASE_SLOT(29);
    }
    // Crowd loading gets its own combination with the dead load just when no L or T load was
    // requested.
    if (crowd && !bl && !al && !bt && !at) {
        table.append_group(t.dead_crowd);
        m.COMBINATION_MARK(1) = m.CASE_SLOT(31);
    }
}

// Step 7: the combinations with the before-composite dead load.
void add_before_plus_after_cases(Model& m, CaseTable& table) {
    const Texts& t = texts();
    // These totals get no slot; they are found by their place directly after the cases counted in
    // CASE_MARK_4.
    for (const std::string& name : t.before_plus_after_totals) table.append(name);
    const bool bl = m.LIVE_REQUEST_BL > 0, al = m.LIVE_REQUEST_AL > 0;
    const bool bt = m.LIVE_REQUEST_BT > 0, at = m.LIVE_REQUEST_AT > 0;
    if (bl) table.append_group(t.both_bl);
    if (al) table.append_group(t.both_al);
    if (bt) table.append_group(t.both_bt);
    if (at) table.append_group(t.both_at);
    if (m.LIVE_REQUEST_CROWD > 0 && !bl && !al && !bt && !at) table.append_group(t.both_crowd);
}

}  // namespace

std::string cut_name_at_underscore(std::string_view name) {
    const std::string_view text = name.substr(0, std::min(name.size(), CASE_NAME_WIDTH));
    // Searching from 1 means a leading underscore does not cut the name to nothing: "DL_1" gives
    // "DL" and "_A_B" gives "_A".
    const std::size_t cut = find_single_byte_underscore(text, 1);
    if (cut != std::string_view::npos) return std::string(trim_right(text.substr(0, cut)));
    // A double-byte character begun in the last byte has lost its second half.
    std::size_t end = 0;
    // With 19 single-byte characters and a lead byte in the twentieth place, the loop stops at 19
    // and the half character is dropped.
    while (end < text.size() && !(end + 1 == CASE_NAME_WIDTH && is_lead_byte(static_cast<unsigned char>(text[end]))))
        end += char_width(text, end);
    return std::string(trim_right(text.substr(0, end)));
}

// Marks each name with how many composite stages back it comes from. After "前_X" and "前2_Y" the
// level is 2, so "前_X" becomes "前1_X", "前2_Y" stays, and a plain "Z" becomes "前3_Z". The level
// comes from the names read so far, so their order matters. No entry is dropped or moved. The
// result is the 1-based position of the combined total, or 0 when there is none.
std::int32_t carry_before_composite_names(std::vector<Name20>& names, TextFile& chk) {
    const Texts& t = texts();
    const std::string& mae = t.before_prefix;
    std::int32_t level = 0;
    Name20 combined;
    bool have_combined = false;
    for (Name20& entry : names) {
        const std::string name(entry.trimmed());
        std::string rewritten = name;
        bool keep = false;
        if (starts_with(name, mae) && name.size() > mae.size() + 1) {
            const std::size_t k = find_single_byte_underscore(name, mae.size());
            if (k == mae.size()) {
                rewritten = mae + "1_" + name.substr(k + 1);
                level = 1;
            } else if (k != std::string::npos) {
                std::int32_t n = 0;
                // Reads the stage number between the prefix and the underscore. Text that is not a
                // number counts as 0 and leaves the level as it is.
                FreeReader reader(std::string_view(name).substr(mae.size(), k - mae.size()));
                if (!reader.next(n).ok()) n = 0;
                level = std::max(level, n);
            }
            // A prefixed name is kept only if something follows the underscore; otherwise it is
            // treated like a plain name below.
            keep = k != std::string::npos && k + 1 < name.size();
        }
        if (!keep) {
            // At level 0 no earlier stage has been seen, so plain names get the unnumbered prefix,
            // except casting steps, which keep their own name.
            if (level == 0) {
                if (!starts_with(name, t.casting_step) && !starts_with(name, "Step")) rewritten = mae + "_" + name;
            } else {
                rewritten = mae + std::to_string(level + 1) + "_" + name;
            }
        }
        // The prefix makes the name longer, so it is cut back to the table width, and the end of a
        // long name can be lost.
        entry = Name20(cut_to_width(rewritten, CASE_NAME_WIDTH));
        // At level 0 the rewritten entry is compared, at higher levels the name as stored, because
        // there the new prefix contains a number that varies.
        if ((level == 0 && entry == mae + "_" + t.combined_total) || (level > 0 && !keep && name == t.combined_total)) {
            combined = entry;
            have_combined = true;
        }
    }

    std::int32_t position = 0;
    std::set<std::string> seen;
    // Runs over the finished names without stopping at a hit, so the last match gives the
    // position. A dead plus snow total renamed to "前1_" no longer matches. Equal names are just
    // noted in the listing and both stay.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Name20& n = names[i];
        if (n == t.dead_snow_total || (have_combined && n.padded() == combined.padded()))
            position = static_cast<std::int32_t>(i + 1);
        if (!seen.insert(std::string(n.trimmed())).second)
            chk.write_line(free_line({t.equal_names + std::string(n.trimmed())}));
    }
    return position;
}

void build_grid_load_cases(Model& m, WorkFileSet& files, BinaryFile& result_store, const GridLoadCaseSource& source) {
    mark_discontinuous_panels(m, files);
    check_top_line_jumps(m, files);
    check_other_line_jumps(m, files);

    // Cleared first, so a slot still at 0 afterwards means that its case is not in this run's
    // table.
    m.CASE_SLOT.fill(0);
    CaseTable table(m, files);
    if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) {
        table.count = link_before_composite_run(m, files, result_store, source);
    } else {
        m.CASE_MARK_3 = 0;
        m.CASE_MARK_5 = 0;
    }
    // Fixes where the run's own names begin, since table.count moves on with each append.
    const std::int32_t carried = table.count;
    for (std::int32_t k = 1; k <= COMBINATION_MARK_COUNT; ++k) m.COMBINATION_MARK(k) = 0;
    // Starts behind the carried names so as not to overwrite them, and must come before the
    // appends, which replace the filler one position at a time.
    for (std::int32_t i = carried + 1; i <= m.MAX_CASE_NAME; ++i) m.CASE_NAME(i) = no_load_case();

    add_named_load_cases(files, table, carried + 1, m.NUMBER_DECK_LOAD, m.DECK_LOAD_KIND, m.DECK_LOAD_CASE_NAME,
                         m.DECK_LOAD_CASE);
    // Searches from the same start as the deck loads, so a point load with the name of a deck-load
    // case joins that case.
    add_named_load_cases(files, table, carried + 1, m.NUMBER_POINT_LOAD, m.POINT_LOAD_KIND, m.POINT_LOAD_CASE_NAME,
                         m.POINT_LOAD_CASE);

    const Texts& t = texts();
    if (m.GIRDER_TYPE == GIRDER_TIME_DEPENDENT) {
        // The time-dependent cases take the table from its first position.
        table.count = 0;
        // Four cases split the temperature difference into a positive and a negative one; any
        // other count uses the three-name list.
        const bool four = m.NUMBER_TIME_DEPENDENT_CASE == 4;
        for (const std::string& name : four ? t.creep_four : t.creep_three) table.append(name);
        m.CASE_MARK_1 = four ? 4 : 3;
    } else {
        // Taken before the totals are appended, so it points at the first of them: with 5 cases so
        // far the mark is 6 and the totals stand at 6 to 8.
        m.CASE_MARK_1 = table.count + 1;
        for (const std::string& name : t.totals) table.append(name);
    }

    add_live_load_cases(m, table);
    // For a time-dependent run the count goes back to its own cases, leaving out any live-load
    // names just appended. Otherwise a count of 3 means that the table holds nothing but the three
    // totals, and it is then treated as empty.
    if (m.GIRDER_TYPE == GIRDER_TIME_DEPENDENT)
        table.count = m.NUMBER_TIME_DEPENDENT_CASE;
    else if (table.count <= 3)
        table.count = 0;
    m.NUMBER_CASE_NAME = table.count;
    // Stays at the count without the before-plus-after cases, while NUMBER_CASE_NAME is raised
    // again below when those are added.
    m.CASE_MARK_4 = table.count;

    if (m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS ||
        (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE && m.BEFORE_PLUS_AFT == 1)) {
        add_before_plus_after_cases(m, table);
        m.NUMBER_CASE_NAME = table.count;
    }
    // Output starts in table order. The loop has to follow the last change of NUMBER_CASE_NAME, or
    // the added combinations would have no entry.
    for (std::int32_t i = 1; i <= m.NUMBER_CASE_NAME; ++i) m.CASE_OUTPUT_ORDER(i) = i;

    // Found once and handed to both calls, so the lanes and the span table rest on the same edges.
    const CarriagewayEdges edges = find_carriageway_edges(m);
    set_span_lanes(m, edges);
    complete_span_table(m, files, edges);
}

}  // namespace ortelan
