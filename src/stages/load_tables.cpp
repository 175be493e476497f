/*
 * Saves the grid's point tables and deck-load intensities to one binary member and reads them back
 * into the model. The member carries no offsets, so writer and reader rely on the same item order:
 * the point helpers mirror each other's loops, and both surface loops walk SURFACE_ORDER. The
 * counts at the head size the later reads, which is why they are checked against the capacities
 * and the table extents before an array is read. A failure in either direction ends the program
 * instead of returning a status.
 */
#include "stages/load_tables.h"

#include <string>
#include <vector>

#include "model/output_retry.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// The product is formed in std::size_t, so two large counts do not overflow 32 bits. A zero or
// negative count gives 0, which keeps a negative value from turning into a huge vector size.
std::size_t items(std::int32_t a, std::int32_t b) {
    return a > 0 && b > 0 ? static_cast<std::size_t>(a) * static_cast<std::size_t>(b) : 0;
}

// The tables must hold what the counts address; they are created at their
// capacities by the allocation (save) or by the driver (restore).
bool tables_hold(const Model& m, bool deck) {
    // With no rows or no cross lines nothing is addressed, so a table that was never created
    // passes.
    const auto holds_points = [&](const Cube<double>& t, std::int32_t rows) {
        return rows <= 0 || m.NUMBER_CROSS <= 0 ||
               (t.extent(1) >= rows && t.extent(2) >= m.NUMBER_CROSS && t.extent(3) >= 3);
    };
    if (!holds_points(m.LINE_POINT, m.NUMBER_LINE) || !holds_points(m.GIRDER_POINT, m.NUMBER_GIRDER)) return false;
    // Restoring calls this first with `deck` false, because at that point NUMBER_DECK_LOAD is
    // still the model's old value and not the one in the member.
    if (!deck || m.NUMBER_DECK_LOAD <= 0 || m.NUMBER_SWAY <= 0) return true;
    const Arr4<double>& s = m.DECK_LOAD_SURFACE;
    return s.extent(1) >= m.NUMBER_DECK_LOAD && s.extent(2) >= 2 && s.extent(3) >= m.NUMBER_SWAY && s.extent(4) >= 2;
}

[[noreturn]] void end_on_small_tables(const WorkFileSet& files) {
    end_program(EXIT_INTERNAL_ERROR, files.member_name(WF_Z00) + ": the load tables are smaller than their counts");
}

// Items 5 and 6: the three coordinates of every point, cross line outer.
std::vector<double> gather_points(const Cube<double>& t, std::int32_t rows, std::int32_t crosses) {
    std::vector<double> v;
    v.reserve(3 * items(rows, crosses));
    // The value t(r, c, k) lands at 3 * ((c - 1) * rows + r - 1) + k - 1: with 2 rows, the point
    // (1, 2) starts at index 6.
    for (std::int32_t c = 1; c <= crosses; ++c)
        for (std::int32_t r = 1; r <= rows; ++r)
            for (int k = 1; k <= 3; ++k) v.push_back(t(r, c, k));
    return v;
}

// The inverse of gather_points, with the same loop order. `v` must hold 3 * rows * crosses values;
// its length is not checked here.
void scatter_points(const std::vector<double>& v, Cube<double>& t, std::int32_t rows, std::int32_t crosses) {
    std::size_t at = 0;
    for (std::int32_t c = 1; c <= crosses; ++c)
        for (std::int32_t r = 1; r <= rows; ++r)
            for (int k = 1; k <= 3; ++k) t(r, c, k) = v[at++];
}

// Item 8: (left, start), (right, start), (left, end), (right, end) of every
// deck load, cross beam outer.
constexpr int SURFACE_ORDER[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};

class Restore {
public:
    Restore(WorkFileSet& files, Model& m) : files_(files), m_(m), f_(files.binary(WF_Z00)) {}

    void run(bool with_deck_loads) {
        if (!f_.is_open() || !f_.rewind()) fail("cannot be read");

        // 1-4. The counts, each within its capacity.
        std::int32_t counts[4] = {0, 0, 0, 0};
        // All four counts are read and checked before the first one is assigned, so the model
        // never takes a mixture of old and new counts.
        if (!f_.read_i32s(counts, 4)) fail("ends before its grid counts");
        const char* names[4] = {"NUMBER_LINE", "NUMBER_CROSS", "NUMBER_GIRDER", "NUMBER_SWAY"};
        const std::int32_t capacities[4] = {m_.MAX_LINE, m_.MAX_CROSS, m_.MAX_GIRDER, m_.MAX_SWAY};
        for (int i = 0; i < 4; ++i) check_count(names[i], counts[i], capacities[i]);
        m_.NUMBER_LINE = counts[0];
        m_.NUMBER_CROSS = counts[1];
        m_.NUMBER_GIRDER = counts[2];
        m_.NUMBER_SWAY = counts[3];
        if (!tables_hold(m_, false)) end_on_small_tables(files_);

        // 5, 6. The points.
        read_points(m_.LINE_POINT, m_.NUMBER_LINE, "line points");
        read_points(m_.GIRDER_POINT, m_.NUMBER_GIRDER, "girder points");

        // 7, 8. The deck loads, unless the stage carries loads of its own.
        if (with_deck_loads) {
            std::int32_t deck = 0;
            // Without deck loads the rest of the member stays unread, and the final rewind drops
            // the position.
            if (!f_.read_i32(deck)) fail("ends before its deck-load count");
            check_count("NUMBER_DECK_LOAD", deck, m_.MAX_DECK_LOAD);
            m_.NUMBER_DECK_LOAD = deck;
            if (!tables_hold(m_, true)) end_on_small_tables(files_);
            if (deck > 0 && m_.NUMBER_SWAY > 0) read_surfaces();
        }

        if (!f_.rewind()) fail("cannot be rewound");
    }

private:
    // `what` continues the sentence that begins with "the saved load tables"; the file's own error
    // text is added only when there is one.
    [[noreturn]] void fail(const std::string& what) {
        const std::string reason = f_.error().empty() ? std::string() : " (" + f_.error() + ")";
        end_program(EXIT_FILE_ERROR, files_.member_name(WF_Z00) + ": the saved load tables " + what + reason);
    }

    // Both ends of the range are accepted: for a capacity of 10, the counts 0 and 10 pass while -1
    // and 11 end the program. This also bounds the vectors sized from the counts.
    void check_count(const char* name, std::int32_t value, std::int32_t capacity) {
        if (value >= 0 && value <= capacity) return;
        fail(std::string("give ") + name + " = " + std::to_string(value) + " outside 0.." + std::to_string(capacity) +
             " (a file of another analysis)");
    }

    void read_points(Cube<double>& t, std::int32_t rows, const char* what) {
        // The whole item is read into a buffer first, so a member that is too short is noticed
        // before the table is touched.
        std::vector<double> v(3 * items(rows, m_.NUMBER_CROSS));
        if (!f_.read_f64s(v.data(), v.size())) fail(std::string("end in their ") + what);
        scatter_points(v, t, rows, m_.NUMBER_CROSS);
    }

    void read_surfaces() {
        std::vector<double> v(4 * items(m_.NUMBER_SWAY, m_.NUMBER_DECK_LOAD));
        if (!f_.read_f64s(v.data(), v.size())) fail("end in their deck-load intensities");
        // Four values belong to each pair of cross beam and deck load. With 3 deck loads, load 2
        // at cross beam 1 takes v[4] to v[7], and cross beam 2 starts at v[12].
        std::size_t at = 0;
        for (std::int32_t s = 1; s <= m_.NUMBER_SWAY; ++s)
            for (std::int32_t d = 1; d <= m_.NUMBER_DECK_LOAD; ++d)
                for (const auto& [side, end] : SURFACE_ORDER) m_.DECK_LOAD_SURFACE(d, side, s, end) = v[at++];
    }

    WorkFileSet& files_;
    Model& m_;
    BinaryFile& f_;
};

}  // namespace

bool stages_restore_load_tables(bool is_grid_model, std::int32_t girder_type) {
    return is_grid_model || girder_type == GIRDER_BEFORE_COMPOSITE || girder_type == GIRDER_TIME_DEPENDENT;
}

void save_load_tables(WorkFileSet& files, const Model& m) {
    // Checked before the member is touched, so tables that are too small do not destroy an earlier
    // save.
    if (!tables_hold(m, true)) end_on_small_tables(files);
    BinaryFile& f = files.binary(WF_Z00);
    if (!f.is_open()) end_on_write_failure(files.member_name(WF_Z00) + ": not open");

    bool ok = f.rewind();
    const std::int32_t counts[4] = {m.NUMBER_LINE, m.NUMBER_CROSS, m.NUMBER_GIRDER, m.NUMBER_SWAY};
    // The call stands to the left of `&& ok`, so it runs even after an earlier failure; `ok` only
    // remembers that something went wrong.
    ok = f.write_i32s(counts, 4) && ok;
    const std::vector<double> lines = gather_points(m.LINE_POINT, m.NUMBER_LINE, m.NUMBER_CROSS);
    const std::vector<double> girders = gather_points(m.GIRDER_POINT, m.NUMBER_GIRDER, m.NUMBER_CROSS);
    ok = f.write_f64s(lines.data(), lines.size()) && ok;
    ok = f.write_f64s(girders.data(), girders.size()) && ok;
    ok = f.write_i32(m.NUMBER_DECK_LOAD) && ok;
    // A count of 0 is written but followed by no intensities, and the reader skips them on the
    // same condition.
    if (m.NUMBER_DECK_LOAD > 0) {
        std::vector<double> v;
        v.reserve(4 * items(m.NUMBER_SWAY, m.NUMBER_DECK_LOAD));
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            for (std::int32_t d = 1; d <= m.NUMBER_DECK_LOAD; ++d)
                for (const auto& [side, end] : SURFACE_ORDER) v.push_back(m.DECK_LOAD_SURFACE(d, side, s, end));
        ok = f.write_f64s(v.data(), v.size()) && ok;
    }
    // A shorter save than the one before leaves nothing of it behind.
    ok = f.end_file() && ok;
    // The flush counts like a write, because buffered data may fail only when it is passed on to
    // the file.
    ok = f.flush() && ok;
    if (!ok || f.failed())
        end_on_write_failure(f.error().empty() ? files.member_name(WF_Z00) + ": the load tables could not be written"
                                               : f.error());
}

void restore_load_tables(WorkFileSet& files, bool with_deck_loads, Model& m) { Restore(files, m).run(with_deck_loads); }

}  // namespace ortelan
