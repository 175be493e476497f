/*
 * Gives the girders and deck lines their coordinates at the cross beams. Each cross beam is first
 * tied to a cross line through SWAY_CROSS_INDEX, because points are stored by cross line while the
 * marks saying that a point is given are stored by cross beam. The [GRID_COOR] rows then set
 * points, interpolate them along the bridge or divide the panels, and the [GRID_LINE_GIRDER] rows
 * derive one track from two others. Rows act in input order on the points as they stand, so a row
 * must follow those it builds on. Errors are counted along the way and end the run only after both
 * blocks.
 */
#include "grid_input/read_grid_coor.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr BlockHeader GRID_COOR_HEADER = grid_block_header("[GRID_COOR");
constexpr BlockHeader GRID_LINE_GIRDER_HEADER = grid_block_header("[GRID_LINE");

// Parts of a divided panel: at least 2, at most 100.
constexpr std::int32_t MIN_PARTS = 2;
// Also caps the count that division_row derives from a distance, so a panel gets at most 99 new
// cross beams and division_letters never needs a third letter.
constexpr std::int32_t MAX_PARTS = 100;

// Messages and test words are converted to CP932 once; all_sways_lead and all_panels_lead are
// compared with the bytes of names read from the input.
struct Texts {
    std::string coor_title = to_cp932("112.座標入力[GRID_COOR] ");
    std::string line_girder_title = "114.[GRID_LINE_GIRDER] ";
    std::string coor_sway = to_cp932("[GRID_COOR]:   横桁名入力エラー   ");
    std::string coor_line_or_girder = to_cp932("[GRID_COOR]:  橋面線 OR 主桁名入力エラー   ");
    std::string order_error = to_cp932(" 横桁順番エラー 102.[GRID_GRID] ");
    std::string all_sways_lead = to_cp932("横");
    std::string all_panels_lead = to_cp932("全");
    std::string too_many_sways = to_cp932("[GRID_COOR]: 横桁分割後の横桁数が多すぎる！！！  MAX_SWAY =");
    std::string too_many_crosses = to_cp932("[GRID_COOR]: 横桁分割後の横断線数が多すぎる！！！  MAX_CROSS =");
    std::string cross_lines_full = to_cp932("[GRID_COOR]: 横断線数が多すぎる！！！  MAX_CROSS =");
    std::string not_consecutive =
        to_cp932("[GRID_COOR]: 横桁の横断線が横桁順に連続していないので，横桁分割はできません．");
    std::string repeated_sway = to_cp932("[GRID_COOR]: 横桁分割で作った横桁名は重複:  ");
    std::string lg_name = to_cp932("[GRID_LINE_GIRDER]:   ライン，主桁名入力エラー   ");
    std::string lg_sway = to_cp932("[GRID_LINE_GIRDER]:   横桁名入力エラー   ");
    std::string block_stop = "102.[GRID_GRID] OR 114.[GRID_LINE_GIRDER] ";
    std::vector<std::string> order_lines = {
        to_cp932("114. [GRID_LINE_GIRDER]        座標入力済ライン，"),
        to_cp932("主桁から他のライン，主桁の座標を計算する場合,"),
        to_cp932("　解析設定 103.[GRID_OPTION]に"),
        to_cp932("主桁横桁順番自動計算は NO に設定してください."),
        to_cp932("また， 102.[GRID_GRID]のライン名，主桁名（上から下まで），"),
        to_cp932("横桁名（左から右まで）は順番に入力して下さい．"),
        "",
    };
    std::string order_box =
        "Error in Your Data," + to_cp932(
                                    " [GRID_LINE_GIRDER]の入力がある場合, 解析設定\t103.[GRID_OPTION]に"
                                    "主桁横桁順番自動計算は NO に設定してください."
                                    "  また，102.[GRID_GRID]のライン名，主桁名（上から下まで），"
                                    "横桁名（左から右まで）は順番に入力して下さい．"
                                    "終了してもよろしいですか? \n\n<はい>： 終了；　　<いいえ>：継続 ");
};

// Built on the first call and shared by later ones.
const Texts& texts() {
    static const Texts t;
    return t;
}

// A point reference: a girder or a deck line, by index.
struct Track {
    bool girder = false;
    // 0 means that no girder or deck line was found; valid indices start at 1.
    std::int32_t index = 0;
};

// Keeps references only, so the model, the files and the reading must outlive it.
// list_cross_beams_as_cross_lines must succeed before either block is read, since the row methods
// use SWAY_CROSS_INDEX without testing it for 0.
class CoorReader {
public:
    CoorReader(Model& m, WorkFileSet& files, GridReading& reading) : m_(m), files_(files), reading_(reading) {}

    // False when a cross beam is left without a cross line (no room).
    bool list_cross_beams_as_cross_lines();
    void read_coor_block();
    void read_line_girder_block();

private:
    // A miss returns 0 and is counted as an error with a line in the check listing, so callers
    // need only give up the row.
    std::int32_t lookup(const Name20& name, std::int32_t count, const Vec<Name20>& names, std::string_view prefix) {
        return find_line_index(name.padded(), reading_.ERROR_COUNT, &files_.chk(), count, names, prefix);
    }
    // For names that may still be found in another list, where a miss is not yet an error.
    static std::int32_t silent(const Name20& name, std::int32_t count, const Vec<Name20>& names) {
        return find_line_index_silently(name.padded(), count, names);
    }
    std::int32_t sway(const Name20& name, std::string_view prefix) {
        return lookup(name, m_.NUMBER_SWAY, m_.SWAY_NAME, prefix);
    }
    // A girder (sought silently) or else a deck line (counted); a name that
    // is neither counts one error more.
    Track girder_or_line(const Name20& name) {
        if (const std::int32_t g = silent(name, m_.NUMBER_GIRDER, m_.GIRDER_NAME); g > 0) return {true, g};
        const std::int32_t l = lookup(name, m_.NUMBER_LINE, m_.LINE_NAME, texts().coor_line_or_girder);
        if (l == 0) ++reading_.ERROR_COUNT;
        return {false, l};
    }

    // The second index is a cross line, not a cross beam: callers go through SWAY_CROSS_INDEX
    // first. The reference serves for reading and writing; k runs from 1 to 3.
    double& point(const Track& t, std::int32_t cross, int k) {
        return t.girder ? m_.GIRDER_POINT(t.index, cross, k) : m_.LINE_POINT(t.index, cross, k);
    }
    // Indexed by cross beam, unlike point(). Both tables use a value of 0 or more for a given
    // point, which is what given() tests.
    void mark_given(const Track& t, std::int32_t s) {
        if (t.girder)
            m_.GRID_NODE(t.index, s) = 1;
        else
            m_.LINE_STATION(t.index, s) = 1.0;
    }
    bool given(const Track& t, std::int32_t s) const {
        return t.girder ? m_.GRID_NODE(t.index, s) >= 0 : m_.LINE_STATION(t.index, s) >= 0.0;
    }
    // The point of `t` on cross line `c` at the fraction f from cross line
    // ca to cb.
    void interpolate(const Track& t, std::int32_t c, std::int32_t ca, std::int32_t cb, double f) {
        // f = 0 gives the point on ca and f = 1 the point on cb; coordinates 10 and 30 with f =
        // 0.25 give 15. Whether the two end points were given is not tested here.
        for (int k = 1; k <= 3; ++k) point(t, c, k) = point(t, ca, k) + (point(t, cb, k) - point(t, ca, k)) * f;
    }
    template <class Action>
    void for_every_track(Action action) {
        for (std::int32_t g = 1; g <= m_.NUMBER_GIRDER; ++g) action(Track{true, g});
        for (std::int32_t l = 1; l <= m_.NUMBER_LINE; ++l) action(Track{false, l});
    }

    void unknown(std::string_view title, const std::string& row) {
        report_grid_unknown_input(files_, title, row, reading_);
    }
    // Lists the reason ahead of the row; the row itself goes through unknown(), as any unreadable
    // one does.
    void reason_and_unknown(std::string_view reason, const std::string& row) {
        files_.chk().write_line("");
        files_.chk().write_line(free_line({reason}));
        unknown(texts().coor_title, row);
    }

    void point_row(const Name20& name1, const Name20& name2, const double (&xyz)[3]);
    void interpolation_row(const std::string& row, const Name20& name1, const Name20& name2, const Name20& name3,
                           const Name20& name4, double t);
    void division_row(const std::string& row, const Name20& name2, std::int32_t parts, double d);
    void line_girder_row(const std::string& row, bool& asked);

    Model& m_;
    WorkFileSet& files_;
    GridReading& reading_;
};

// Cross beams that already have a cross line keep it; the others get new ones appended in
// cross-beam order. With 4 cross lines present, the first unlinked cross beam gets number 5.
bool CoorReader::list_cross_beams_as_cross_lines() {
    for (std::int32_t s = 1; s <= m_.NUMBER_SWAY; ++s) {
        if (m_.SWAY_CROSS_INDEX(s) != 0) continue;
        if (m_.NUMBER_CROSS >= m_.MAX_CROSS) {
            // The cross lines of the alignment file leave no room.
            ++reading_.ERROR_COUNT;
            files_.chk().write_line(free_line({texts().cross_lines_full, m_.MAX_CROSS}));
            return false;
        }
        ++m_.NUMBER_CROSS;
        m_.CROSS_NAME(m_.NUMBER_CROSS) = m_.SWAY_NAME(s);
        m_.SWAY_CROSS_INDEX(s) = m_.NUMBER_CROSS;
    }
    return true;
}

// Stores one given point. A later row for the same track and cross beam overwrites the earlier
// one.
void CoorReader::point_row(const Name20& name1, const Name20& name2, const double (&xyz)[3]) {
    // A cross beam that is not known ends the row at its lookup's error.
    const std::int32_t s = sway(name2, texts().coor_sway);
    if (s == 0) return;
    const Track t = girder_or_line(name1);
    if (t.index == 0) return;
    // The coordinates go under the cross line c, the mark under the cross beam s.
    const std::int32_t c = m_.SWAY_CROSS_INDEX(s);
    for (int k = 1; k <= 3; ++k) point(t, c, k) = xyz[k - 1];
    mark_given(t, s);
}

// Sets the point of one track, or of all of them, on cross beam name2 at the fraction t from name3
// to name4. The end points are used as they stand, so the rows that give them must come earlier.
void CoorReader::interpolation_row(const std::string& row, const Name20& name1, const Name20& name2,
                                   const Name20& name3, const Name20& name4, double t) {
    const Texts& tx = texts();
    const std::int32_t s = sway(name2, tx.coor_sway);
    if (s == 0) return;
    const std::string_view who = name1.padded();
    // Only the start of the name counts, so any first name beginning with "0" means all girders
    // and deck lines. It must then not be looked up, as a miss would count an error.
    const bool every = starts_with(who, "0") || starts_with(who, tx.all_sways_lead);
    Track one;
    if (!every) one = girder_or_line(name1);
    const std::int32_t a = sway(name3, tx.coor_sway);
    const std::int32_t b = sway(name4, tx.coor_sway);
    // The ends must be in cross-beam order and differ from the target. An unknown name4 gives b =
    // 0, which fails b <= a and is listed here besides its lookup error; an unknown name3 alone
    // passes and is caught by the next test.
    if (s == a || s == b || b <= a || t < 0.0 || t > 1.0) {
        TextFile& chk = files_.chk();
        chk.write_line(free_line({tx.order_error}));
        chk.write_line("    " + std::string(trim(row)));
        ++reading_.ERROR_COUNT;
        return;
    }
    // An unknown cross beam (counted by its lookup) has no cross line.
    if (a == 0 || b == 0) return;
    if (!every && one.index == 0) return;
    const std::int32_t c = m_.SWAY_CROSS_INDEX(s);
    const std::int32_t ca = m_.SWAY_CROSS_INDEX(a);
    const std::int32_t cb = m_.SWAY_CROSS_INDEX(b);
    auto apply = [&](const Track& track) {
        interpolate(track, c, ca, cb, t);
        mark_given(track, s);
    };
    if (every)
        for_every_track(apply);
    else
        apply(one);
}

// The letters of new cross beam k of a panel: "A".."Z" for k = 1..26, then
// "AA", "AB", ... .
std::string division_letters(std::int32_t k) {
    // k = 26 gives "Z", 27 gives "AA", 53 gives "BA" and 99, the largest in use, gives "CU".
    if (k <= 26) return std::string(1, static_cast<char>('A' + k - 1));
    const std::int32_t j = k - 27;
    return {static_cast<char>('A' + j / 26), static_cast<char>('A' + j % 26)};
}

// The branch-girder code of a point that a division inserts between points
// of codes a and b of one girder: inside a range on girder h (both codes at
// or above 0 and naming h) an inner point of that range, h + 2·M when the
// range has an end not included and h otherwise; after a point with no
// girder element starting (-2) the same; else the girder's own point (-1).
std::int32_t inside_code(std::int32_t a, std::int32_t b, std::int32_t M) {
    // Must come before the test for negative codes, which would turn -2 into -1.
    if (a == -2) return -2;
    if (a < 0 || b < 0) return -1;
    const std::int32_t h = reduce_point_code(a, M);
    if (h == 0 || h != reduce_point_code(b, M)) return -1;
    // With M = 10, codes 3 and 23 that both reduce to girder 3 give 23, since 23 is above 20; two
    // codes of 3 give 3.
    return a > 2 * M || b > 2 * M ? h + 2 * M : h;
}

// Divides every panel between neighbouring cross beams into at least `parts` parts, more where a
// part would be longer than d. All checks come before the first change to the model, so a refused
// row leaves the grid as it was. After that the codes are rebuilt, the cross lines are moved apart
// and the gaps are filled by interpolation.
void CoorReader::division_row(const std::string& row, const Name20& name2, std::int32_t parts, double d) {
    const Texts& tx = texts();
    if (parts < MIN_PARTS || parts > MAX_PARTS) {
        // Reported as the cross-beam name it is not.
        sway(name2, tx.coor_sway);
        return;
    }
    const std::int32_t ns = m_.NUMBER_SWAY;
    // The moves below keep the cross lines of the cross beams together: they
    // must follow one another in cross-beam order.
    for (std::int32_t i = 1; i < ns; ++i)
        if (m_.SWAY_CROSS_INDEX(i + 1) != m_.SWAY_CROSS_INDEX(i) + 1) {
            // Cross lines lying between those of two cross beams would be overwritten by the
            // moves, so the row is refused.
            reason_and_unknown(tx.not_consecutive, row);
            return;
        }

    // Parts per panel, from the plan length of girder 1; q(i) new cross
    // beams up to panel i.
    std::vector<std::int32_t> q(static_cast<std::size_t>(ns), 0);
    for (std::int32_t i = 1; i < ns; ++i) {
        const std::int32_t c1 = m_.SWAY_CROSS_INDEX(i);
        const std::int32_t c2 = m_.SWAY_CROSS_INDEX(i + 1);
        // Only x and y of girder 1 count, so its points must be given before this row for d to
        // have its effect. A zero length leaves n at `parts`.
        const double dx = m_.GIRDER_POINT(1, c2, 1) - m_.GIRDER_POINT(1, c1, 1);
        const double dy = m_.GIRDER_POINT(1, c2, 2) - m_.GIRDER_POINT(1, c1, 2);
        const double length = std::sqrt(dx * dx + dy * dy);
        std::int32_t n = parts;
        // d can only raise the count, and a d of 0.001 or less sets no limit. A length of 10 with
        // 4 parts and d = 2.4 has parts of 2.5, which is too long: floor(10 / 2.4) is 4, the
        // remainder 0.4 adds one, and n becomes 5.
        if (length > 0.0 && d > 0.001 && length / parts > d) {
            const double whole = std::floor(length / d);
            // The comparison is made in double, before the cast, because a long panel with a tiny
            // d could give a quotient beyond the integer range.
            n = whole >= MAX_PARTS ? MAX_PARTS : static_cast<std::int32_t>(whole);
            // A remainder of up to 0.001 is taken as rounding: length 10.0005 with d = 2 stays at
            // 5 parts.
            if (n < MAX_PARTS && std::fabs(length - n * d) > 0.001) ++n;
        }
        // n parts need n - 1 new cross beams. Three cross beams with panels of 3 and 2 parts give
        // q = 0, 2, 3, so 3 are added.
        q[static_cast<std::size_t>(i)] = q[static_cast<std::size_t>(i - 1)] + n - 1;
    }
    const std::int32_t added = q[static_cast<std::size_t>(ns - 1)];
    // Both tables are tested before anything is written, and each one that is too small gets its
    // own line, though the row counts as one error.
    if (ns + added > m_.MAX_SWAY || m_.NUMBER_CROSS + added > m_.MAX_CROSS) {
        TextFile& chk = files_.chk();
        chk.write_line("");
        if (ns + added > m_.MAX_SWAY) chk.write_line(free_line({tx.too_many_sways, m_.MAX_SWAY}));
        if (m_.NUMBER_CROSS + added > m_.MAX_CROSS) chk.write_line(free_line({tx.too_many_crosses, m_.MAX_CROSS}));
        chk.write_line("    " + std::string(trim(row)));
        ++reading_.ERROR_COUNT;
        return;
    }
    // Each panel adds at least one cross beam, so 0 means that there is no panel.
    if (added == 0) return;

    // The branch-girder codes go with their cross beams; the new cross beams
    // of a panel get the codes of the panel's inside.
    const std::int32_t ng = m_.NUMBER_GIRDER;
    // A separate table is needed because old and new columns overlap: writing in place would
    // destroy codes of later cross beams before they are read.
    std::vector<std::int32_t> codes(static_cast<std::size_t>(ng) * static_cast<std::size_t>(ns + added), -1);
    auto code_at = [&](std::int32_t g, std::int32_t s) -> std::int32_t& {
        return codes[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(ng) + static_cast<std::size_t>(g - 1)];
    };
    for (std::int32_t g = 1; g <= ng; ++g) {
        code_at(g, 1) = m_.GRID_POINT_MAP(g, 1);
        for (std::int32_t i = 1; i < ns; ++i) {
            const std::int32_t before = q[static_cast<std::size_t>(i - 1)];
            const std::int32_t here = q[static_cast<std::size_t>(i)];
            const std::int32_t inside =
                inside_code(m_.GRID_POINT_MAP(g, i), m_.GRID_POINT_MAP(g, i + 1), m_.MAX_GIRDER);
            for (std::int32_t k = 1; k <= here - before; ++k) code_at(g, i + before + k) = inside;
            // Old cross beam i + 1 is pushed back by the q(i) inserted before it. With q = 0, 2,
            // 3, old 2 becomes 4 and old 3 becomes 6, while the new ones take 2, 3 and 5.
            code_at(g, i + 1 + here) = m_.GRID_POINT_MAP(g, i + 1);
        }
    }
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns + added; ++s) m_.GRID_POINT_MAP(g, s) = code_at(g, s);

    // Copies the name and all points and leaves the source as it is. The marks are not carried
    // along, since they belong to cross beams.
    auto move_cross_line = [&](std::int32_t from, std::int32_t to) {
        m_.CROSS_NAME(to) = m_.CROSS_NAME(from);
        for_every_track([&](const Track& t) {
            for (int k = 1; k <= 3; ++k) point(t, to, k) = point(t, from, k);
        });
    };
    // Cross lines after the last cross beam's move up first, the last first.
    const std::int32_t last_cross = m_.SWAY_CROSS_INDEX(ns);
    // Going upwards instead would overwrite cross lines that have not been moved yet.
    for (std::int32_t c = m_.NUMBER_CROSS; c > last_cross; --c) move_cross_line(c, c + added);

    std::vector<std::int32_t> inserted;
    // From the last panel to the first, so that each target is free or already moved away. Cross
    // beam i is still at its old number while its panel is filled; the next pass moves it.
    for (std::int32_t i = ns - 1; i >= 1; --i) {
        const std::int32_t before = q[static_cast<std::size_t>(i - 1)];
        const std::int32_t here = q[static_cast<std::size_t>(i)];
        const std::int32_t parts_here = here - before + 1;
        // Cross beam i + 1 to its new place.
        const std::int32_t to_sway = i + 1 + here;
        const std::int32_t from_cross = m_.SWAY_CROSS_INDEX(i + 1);
        const std::int32_t to_cross = m_.SWAY_CROSS_INDEX(i) + 1 + here;
        m_.SWAY_NAME(to_sway) = m_.SWAY_NAME(i + 1);
        m_.SWAY_KIND(to_sway) = m_.SWAY_KIND(i + 1);
        m_.SWAY_MINUS_MARK(to_sway) = m_.SWAY_MINUS_MARK(i + 1);
        m_.SWAY_CROSS_INDEX(to_sway) = to_cross;
        move_cross_line(from_cross, to_cross);
        // Replaces the name just copied, so a moved cross line bears the name of its cross beam.
        m_.CROSS_NAME(to_cross) = m_.SWAY_NAME(to_sway);
        for_every_track([&](const Track& t) { mark_given(t, to_sway); });

        // The new cross beams between cross beam i and its moved neighbour.
        const std::int32_t first_cross = m_.SWAY_CROSS_INDEX(i);
        const std::string panel_name(m_.SWAY_NAME(i).trimmed());
        for (std::int32_t k = 1; k < parts_here; ++k) {
            // Skips the `before` places that the panels to the left will need. In the example the
            // second panel has i = 2 and before = 2, so its one new cross beam is number 5.
            const std::int32_t s = i + before + k;
            const std::int32_t c = first_cross + before + k;
            // Named after the cross beam at the start of the panel: the first new one after "S1"
            // is "+AS1".
            m_.SWAY_NAME(s) = "+" + division_letters(k) + panel_name;
            // Kind 2 with the minus mark is what set_sway_marks gives an inner cross beam whose
            // name begins with "-+".
            m_.SWAY_KIND(s) = 2;
            m_.SWAY_MINUS_MARK(s) = LOGICAL_TRUE;
            m_.SWAY_CROSS_INDEX(s) = c;
            m_.CROSS_NAME(c) = m_.SWAY_NAME(s);
            // Without the cast the integer division would give 0 for each k. Three parts give 1/3
            // and 2/3.
            const double f = static_cast<double>(k) / parts_here;
            for_every_track([&](const Track& t) {
                interpolate(t, c, first_cross, to_cross, f);
                mark_given(t, s);
            });
            // Already the final index, as the panels still to come only touch lower places.
            inserted.push_back(s);
        }
    }
    // Raised only now, because the moves above work from the old numbers.
    m_.NUMBER_CROSS += added;
    m_.NUMBER_SWAY += added;

    // A new name cut to 20 bytes may meet another cross beam's name.
    for (const std::int32_t s : inserted)
        for (std::int32_t other = 1; other <= m_.NUMBER_SWAY; ++other)
            if (other != s && m_.SWAY_NAME(other) == m_.SWAY_NAME(s)) {
                // Listed once for each new cross beam, so two new ones that share a name count two
                // errors.
                files_.chk().write_line(free_line({tx.repeated_sway, m_.SWAY_NAME(s).trimmed()}));
                ++reading_.ERROR_COUNT;
                break;
            }
}

// The block is optional. Each row is tried as a point, then as an interpolation, then as a
// division with and without a distance; the first form that reads decides.
void CoorReader::read_coor_block() {
    const Texts& tx = texts();
    BlockInput block(files_);
    if (!block.find(GRID_COOR_HEADER)) return;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        Name20 name1, name2, name3, name4;
        double xyz[3] = {0.0, 0.0, 0.0};
        // Five words fit this form and the next one alike. They make a point when the last three
        // read as numbers, and otherwise an interpolation if they are names and a fraction.
        if (read_free(row, name1, name2, xyz[0], xyz[1], xyz[2])) {
            point_row(name1, name2, xyz);
            return;
        }
        double t = 0.0;
        if (read_free(row, name1, name2, name3, name4, t)) {
            interpolation_row(row, name1, name2, name3, name4, t);
            return;
        }
        std::int32_t parts = 0;
        double d = 0.0;
        const FreeReadResult divided = read_free_result(row, name1, name2, parts, d);
        if (!divided) {
            // Clears what the failed read may have left; 0 means no limit on the length of a part.
            d = 0.0;
            // A distance that is no finite number is no row without one.
            if (!divided.non_finite_word.empty() || !read_free(row, name1, name2, parts)) {
                unknown(tx.coor_title, row);
                return;
            }
        }
        const std::string_view w1 = name1.padded();
        const std::string_view w2 = name2.padded();
        // Both words must be of the same kind, "0" with "0" or the two Japanese leads; a mixed
        // pair is refused.
        const bool accepted = (starts_with(w1, "0") && starts_with(w2, "0")) ||
                              (starts_with(w1, tx.all_sways_lead) && starts_with(w2, tx.all_panels_lead));
        if (!accepted) {
            unknown(tx.coor_title, row);
            return;
        }
        division_row(row, name2, parts, d);
    });
}

// Places the track names[0] between the tracks names[1] and names[2] on each cross beam of a
// range, at the fraction t across the bridge. Coordinates 0 and 8 with t = 0.25 give 2. Unlike in
// interpolation_row, t is not limited to 0..1.
void CoorReader::line_girder_row(const std::string& row, bool& asked) {
    const Texts& tx = texts();
    Name20 names[5];
    double t = 0.0;
    if (!read_free(row, names[0], names[1], names[2], names[3], names[4], t)) {
        unknown(tx.line_girder_title, row);
        return;
    }
    Track track[3];
    bool found = true;
    for (int i = 0; i < 3; ++i) {
        // Deck lines are tried first and silently; only a name that is no girder either is
        // counted. The loop does not stop at a miss, so all unknown names of the row are listed.
        if (const std::int32_t l = silent(names[i], m_.NUMBER_LINE, m_.LINE_NAME); l > 0) {
            track[i] = {false, l};
        } else {
            track[i] = {true, lookup(names[i], m_.NUMBER_GIRDER, m_.GIRDER_NAME, tx.lg_name)};
            found = found && track[i].index > 0;
        }
    }
    const std::int32_t from = find_range_bound(names[3], 1, m_.NUMBER_SWAY, m_.SWAY_NAME, tx.lg_sway, files_, reading_);
    const std::int32_t to =
        find_range_bound(names[4], m_.NUMBER_SWAY, m_.NUMBER_SWAY, m_.SWAY_NAME, tx.lg_sway, files_, reading_);
    if (!found || from == 0 || to == 0) {
        unknown(tx.line_girder_title, row);
        return;
    }
    // `asked` belongs to the caller and lasts for the whole block, so the question comes up at
    // most once, at the first row whose names are all found while CALC is set.
    if (reading_.CALC && !asked) {
        asked = true;
        ask_about_automatic_order(files_, tx.order_lines, tx.order_box);
    }
    for (std::int32_t s = from; s <= to; ++s) {
        // Both source tracks need a point here. Cross beams handled before the gap keep their new
        // points although the row is reported.
        if (!given(track[1], s) || !given(track[2], s)) {
            unknown(tx.line_girder_title, row);
            return;
        }
        const std::int32_t c = m_.SWAY_CROSS_INDEX(s);
        for (int k = 1; k <= 3; ++k)
            point(track[0], c, k) = point(track[1], c, k) + (point(track[2], c, k) - point(track[1], c, k)) * t;
        // The mark lets later rows use this track as a source in turn.
        mark_given(track[0], s);
    }
}

// Runs over the cross beams as [GRID_COOR] left them, so a range also covers those inserted by a
// division.
void CoorReader::read_line_girder_block() {
    BlockInput block(files_);
    if (!block.find(GRID_LINE_GIRDER_HEADER)) return;
    bool asked = false;
    for_each_grid_row(block, 0, [&](const std::string& row) { line_girder_row(row, asked); });
}

}  // namespace

// Must follow the reading of the names and counts, on which all lookups here depend.
void read_grid_coor_and_line_girder(Model& m, WorkFileSet& files, GridReading& reading) {
    CoorReader reader(m, files, reading);
    // A cross beam without a cross line has nowhere to keep its points: the
    // blocks are then not read, and the run stops on the error counted.
    if (reader.list_cross_beams_as_cross_lines()) {
        // Comes first because the second block only accepts source points that are already marked
        // as given.
        reader.read_coor_block();
        reader.read_line_girder_block();
    }
    // Stopping only here lets one run list the errors of both blocks. Errors counted before this
    // call stop it too.
    if (reading.ERROR_COUNT > 0) stop_grid_block(files, texts().block_stop, reading.ERROR_COUNT);
}

}  // namespace ortelan
