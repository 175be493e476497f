#include "influence/influence_lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/input_stop.h"
#include "model/model.h"
#include "model/output_retry.h"
#include "model/progress.h"
#include "model/text_colours.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// Solution records read before they are turned item-major.
constexpr std::int64_t TRANSPOSE_BATCH = 32;
// The block array a pass aims at.
constexpr std::int64_t WORKING_BLOCK_BYTES = std::int64_t{24} * 1024 * 1024;

// What the three members differ in.
struct RegroupMember {
    int source;
    int target;
    bool elements;             // items are elements (else nodes)
    int components;            // NCOMP
    std::int64_t interval;     // progress shown at every multiple of this step
    const std::string& text;   // progress text (CP932)
    const std::string& error;  // mismatch text (CP932)
};

[[noreturn]] void end_on_short_source(const WorkFileSet& files, int member) {
    end_program(EXIT_FILE_ERROR, files.member_name(member) + ": the unit-load solutions end early or cannot be read");
}

// The solution record of another node than the load position expected: the
// line in the error colour in the text window, the same line in a box, then
// the end with status 5.
[[noreturn]] void stop_on_mismatch(WorkFileSet& files, const RegroupMember& mb, std::int32_t found,
                                   std::int32_t expected) {
    static const std::string caption = "PRESS <ENTER> KEY TO Exit ...";
    const std::string line = free_line({mb.error, found, expected});
    Platform& p = platform();
    const int unit = files.TEXT_WINDOW_UNIT;
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.write_line(unit, line);
    stop_with_box_only(files, line, caption,
                       files.member_name(mb.source) + ": the unit-load solution of node " + std::to_string(found) +
                           " stands where node " + std::to_string(expected) + " is expected",
                       EXIT_INTERNAL_ERROR);
}

// The status-bar percentages of the block-by-block order: a counter that
// climbs to K x b, showing counter x 100 / (K x b) at every multiple of the
// interval. A scheme with other steps moves the counter to where the block
// order would stand and shows every multiple it passes.
class RegroupProgress {
public:
    RegroupProgress(const RegroupMember& mb, int unit, std::int64_t positions, std::int64_t nominal_blocks,
                    std::int64_t steps)
        : mb_(mb), unit_(unit), total_(positions * nominal_blocks), steps_(steps) {}

    // Step s of `steps` (from 1) is about to be taken.
    void step(std::int64_t s) {
        const std::int64_t counter = steps_ > 0 ? s * total_ / steps_ : 0;
        for (std::int64_t k = shown_ / mb_.interval + 1; k * mb_.interval <= counter; ++k) {
            const std::int64_t mark = k * mb_.interval;
            if (has_platform()) {
                // show_status_progress rewrites the text it gets: a fresh copy every time.
                std::string text = mb_.text;
                show_status_progress(unit_, static_cast<int>(mark * 100 / total_), text);
            }
            shown_ = mark;
        }
    }

private:
    const RegroupMember& mb_;
    int unit_;
    std::int64_t total_;
    std::int64_t steps_;
    std::int64_t shown_ = 0;
};

// Turns a batch of nb records' shares (record-major: `share` reals each, NC
// per item) item-major into the block (`row` reals per item, the batch's
// positions contiguous). NC fixed at compile time lets the compiler move
// each item's components as one unit instead of a copy call per position.
template <int NC>
void turn_item_major(const double* batch, double* to, std::int64_t count, std::int64_t nb, std::int64_t share,
                     std::int64_t row) {
    for (std::int64_t i = 0; i < count; ++i) {
        double* d = to + i * row;
        const double* f = batch + i * NC;
        for (std::int64_t b = 0; b < nb; ++b) {
            const double* src = f + b * share;
            for (int c = 0; c < NC; ++c) d[b * NC + c] = src[c];
        }
    }
}

void turn_item_major(int nc, const double* batch, double* to, std::int64_t count, std::int64_t nb, std::int64_t share,
                     std::int64_t row) {
    if (nc == 6) return turn_item_major<6>(batch, to, count, nb, share, row);
    if (nc == 12) return turn_item_major<12>(batch, to, count, nb, share, row);
    for (std::int64_t i = 0; i < count; ++i)
        for (std::int64_t b = 0; b < nb; ++b)
            std::copy(batch + b * share + i * nc, batch + b * share + (i + 1) * nc, to + i * row + b * nc);
}

void regroup(Model& m, WorkFileSet& files, const RegroupMember& mb, Cube<double>& block, std::int64_t budget) {
    const std::int64_t nodes = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    const std::int64_t items = std::max<std::int32_t>(mb.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE, 0);
    const std::int64_t nc = mb.components;

    std::vector<std::int32_t> positions;
    for (std::int32_t p = 1; p <= nodes; ++p)
        if (is_true(m.NODE_INFLUENCE(p))) positions.push_back(p);
    const std::int64_t K = static_cast<std::int64_t>(positions.size());

    const std::int64_t B = std::max<std::int32_t>(m.INFLUENCE_BLOCK, 1);
    const std::int64_t nominal_blocks = (items + B - 1) / B;
    const std::int64_t record_bytes = 4 + 8 * nc * items;

    // Records are read in batches and turned item-major batch by batch, so
    // that the transposition walks memory in runs rather than one position
    // per cache line.
    const std::int64_t batch = std::min<std::int64_t>(K, TRANSPOSE_BATCH);

    // The block array holds NCOMP x K ordinates per item of a pass (each
    // item's ordinates contiguous, in the target's order); the batch of
    // records read before they are turned item-major takes NCOMP x batch per
    // item. Both together stay within the budget.
    const std::int64_t row = nc * K;                   // reals of one item in the block
    const std::int64_t item_reals = nc * (K + batch);  // block and batch, per item
    const std::int64_t budget_reals = std::max<std::int64_t>(budget, 0) / 8;

    // An array the caller has created already (the driver creates it at
    // NUMBER_NODE x INFLUENCE_BLOCK x NCOMP before every call) is used as it
    // stands, block and batch alike, when it holds one item at least: its
    // pages are in place, and a fresh array of that size costs more in first
    // touches than the extra reads of smaller passes. Otherwise the array is
    // created at about WORKING_BLOCK_BYTES (never above the budget, one item
    // at least) and the batch gets its own buffer.
    const std::int64_t usable = std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), budget_reals);
    const bool in_place = items > 0 && item_reals > 0 && usable / item_reals >= 1;
    std::int64_t fit = 1;
    if (in_place) {
        fit = usable / item_reals;
    } else if (item_reals > 0) {
        fit = std::max<std::int64_t>(std::min(budget, WORKING_BLOCK_BYTES) / (8 * item_reals), 1);
    }
    // The items are split evenly over the passes.
    const std::int64_t passes = items > 0 ? (items + fit - 1) / fit : 0;
    const std::int64_t pass_items = passes > 0 ? (items + passes - 1) / passes : 0;

    BinaryFile& source = files.binary(mb.source);
    BinaryFile& target = files.binary(mb.target);

    // The target is emptied first: whatever ends the operation early leaves
    // no member that looks complete.
    if (!target.is_open())
        end_program(EXIT_FILE_ERROR, files.member_name(mb.target) + ": the influence lines cannot be written");
    if (!target.rewind() || !target.end_file()) end_on_write_failure(target.error());
    if (!source.is_open()) end_on_short_source(files, mb.source);

    std::vector<double> own_staging;
    double* staging = nullptr;
    if (in_place) {
        staging = block.data() + pass_items * row;
    } else {
        if (block.extent(1) != nc || block.extent(2) != K || block.extent(3) != pass_items)
            block.resize(nc, K, pass_items);
        own_staging.resize(static_cast<std::size_t>(batch * pass_items * nc));
        staging = own_staging.data();
    }
    const bool every_node = K == nodes;
    std::vector<double> out(every_node ? 0 : static_cast<std::size_t>(nc * nodes), 0.0);  // other slots stay 0.0

    RegroupProgress progress(mb, files.TEXT_WINDOW_UNIT, K, nominal_blocks, passes * K);

    for (std::int64_t pass = 0; pass < passes; ++pass) {
        const std::int64_t first = pass * pass_items;  // 0-based
        const std::int64_t count = std::min(pass_items, items - first);
        const std::int64_t share = nc * count;  // reals of the pass's share of a record
        for (std::int64_t k0 = 0; k0 < K; k0 += batch) {
            const std::int64_t nb = std::min(batch, K - k0);
            for (std::int64_t b = 0; b < nb; ++b) {
                const std::int64_t k = k0 + b;
                progress.step(pass * K + k + 1);
                const std::int64_t start = k * record_bytes;
                if (pass == 0) {
                    // The node of every record is checked once; later passes
                    // read only their share.
                    std::int32_t node = 0;
                    if (!source.read_at(start, &node, 4)) end_on_short_source(files, mb.source);
                    if (node != positions[static_cast<std::size_t>(k)])
                        stop_on_mismatch(files, mb, node, positions[static_cast<std::size_t>(k)]);
                }
                if (!source.read_at(start + 4 + 8 * nc * first, staging + b * share,
                                    static_cast<std::size_t>(8 * share)))
                    end_on_short_source(files, mb.source);
            }
            turn_item_major(mb.components, staging, block.data() + k0 * nc, count, nb, share, row);
        }
        // Every record's node has been seen in the first pass; a source that
        // ends before its last record is refused before anything is written.
        if (pass == 0 && source.size() < K * record_bytes) end_on_short_source(files, mb.source);

        for (std::int64_t i = 0; i < count; ++i) {
            const double* ordinates = block.data() + i * row;
            if (!every_node) {
                for (std::int64_t k = 0; k < K; ++k)
                    std::copy(ordinates + k * nc, ordinates + (k + 1) * nc,
                              out.data() + (positions[static_cast<std::size_t>(k)] - 1) * nc);
                ordinates = out.data();
            }
            if (!target.write_i32(static_cast<std::int32_t>(first + i + 1)) ||
                !target.write_f64s(ordinates, static_cast<std::size_t>(nc * nodes)))
                end_on_write_failure(target.error());
        }
    }
    if (!target.end_file() || !target.flush() || target.failed()) end_on_write_failure(target.error());
}

}  // namespace

void save_influence_lines_displacement(Model& m, WorkFileSet& files, std::int64_t budget) {
    static const std::string text = to_cp932("変位の影響線結果の保存処理");
    static const std::string error = to_cp932("ERROR IN 影響線計算11=");
    regroup(m, files, RegroupMember{WF_Z1D, WF_Z2D, false, 6, 50, text, error}, m.IL_BLOCK_NODE, budget);
}

void save_influence_lines_reaction(Model& m, WorkFileSet& files, std::int64_t budget) {
    static const std::string text = to_cp932("反力の影響線結果の保存処理");
    static const std::string error = to_cp932("ERROR IN 影響線計算12=");
    regroup(m, files, RegroupMember{WF_Z1R, WF_Z2R, false, 6, 40, text, error}, m.IL_BLOCK_REACTION, budget);
}

void save_influence_lines_force(Model& m, WorkFileSet& files, std::int64_t budget) {
    static const std::string text = to_cp932("断面力の影響線結果の保存処理");
    static const std::string error = to_cp932("ERROR IN 影響線計算13=");
    regroup(m, files, RegroupMember{WF_Z1F, WF_Z2F, true, 12, 40, text, error}, m.IL_BLOCK_FORCE, budget);
}

}  // namespace ortelan
