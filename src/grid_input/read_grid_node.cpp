/*
 * Appends extra nodes of a grid input to the node table. One NodeRows object lives for the whole
 * block and carries the last number given and the error count from row to row. A row with enough
 * words is read twice: first as three words, which are looked up in the table to tell the form,
 * then from the start again with the item types of that form. Accepted rows join the table at once
 * and later rows can refer to them, so the order of the rows matters. Errors are judged after the
 * last row.
 */
#include "grid_input/read_grid_node.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader NODE_BLOCK_HEADER = grid_block_header("[NODE");

// Node numbers above this one are the k points; new nodes start above the
// floor at the least.
constexpr std::int32_t K_POINT_NUMBER_LIMIT = 900000;
constexpr std::int32_t ADDED_NUMBER_FLOOR = 60000;

struct Texts {
    std::string block_line = to_cp932(" 211.その他の格点[NODE] ");
    std::string unknown_direct = to_cp932(" Unknown input in  211.その他の格点[NODE] (直接座標値)");
    std::string unknown_increment = to_cp932(" Unknown input in  211.その他の格点[NODE] (増分の場合)");
    std::string unknown_ratio = to_cp932(" Unknown input in  211.その他の格点[NODE] (割合で入力)");
    std::string used_before = to_cp932(" 211.その他の格点[NODE] Name of node is used before: ");
    std::string beyond_capacity = to_cp932(" 211.その他の格点[NODE] Too many nodes for the node table, MAX_NODE =");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

enum class NodeForm { Direct, Increment, Ratio };

// The largest node number that is no k point, raised to the floor.
std::int32_t last_node_number(const Model& m) {
    std::int32_t last = 0;
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        if (m.NODE_NUMBER(n) <= K_POINT_NUMBER_LIMIT) last = std::max(last, m.NODE_NUMBER(n));
    // With ordinary numbers up to 350 and k points from 900001 the result is 60000, so the first
    // new node gets 60001; with a node 70000 present the next is 70001. An empty table gives the
    // floor.
    return std::max(last, ADDED_NUMBER_FLOOR);
}

class NodeRows {
public:
    // The start of the numbering is taken here, before any row is added; afterwards number_ alone
    // carries it on and the table is not searched again.
    NodeRows(Model& m, WorkFileSet& files) : m_(m), chk_(files.chk()), number_(last_node_number(m)) {}

    void read(const std::string& row) {
        std::string name;
        std::string second;
        std::string third;
        // Numbers are taken as text here, since the form is not known until the words have been
        // looked up.
        if (!FreeReader(row)
                 .next_text(name, NODE_ROW_WORD_WIDTH)
                 .next_text(second, NODE_ROW_WORD_WIDTH)
                 .next_text(third, NODE_ROW_WORD_WIDTH)
                 .ok()) {
            // Too few items for any form: no form line.
            chk_.write_line("");
            chk_.write_line("    " + std::string(trim(row)));
            ++errors_;
            return;
        }
        const std::int32_t base = find_node(second);
        const std::int32_t other = base > 0 ? find_node(third) : 0;
        // The table decides, not the look of a word: "N9 G1 1.5 0 0" is an increment when G1
        // exists and no node is named 1.5. The third word is looked up only when the second was
        // found, so a node name in third place alone does not make a ratio.
        const NodeForm form = base == 0 ? NodeForm::Direct : other == 0 ? NodeForm::Increment : NodeForm::Ratio;

        double v[3] = {0.0, 0.0, 0.0};
        // A fresh reader starts again at the name, because the words read above may be
        // coordinates.
        FreeReader r(row);
        r.next_text(name, NODE_ROW_WORD_WIDTH);
        std::string word;
        switch (form) {
            case NodeForm::Direct:
                r.next(v[0]).next(v[1]).next(v[2]);
                break;
            case NodeForm::Increment:
                r.next_text(word, NODE_ROW_WORD_WIDTH).next(v[0]).next(v[1]).next(v[2]);
                break;
            case NodeForm::Ratio:
                r.next_text(word, NODE_ROW_WORD_WIDTH).next_text(word, NODE_ROW_WORD_WIDTH).next(v[0]);
                break;
        }
        if (!r.ok()) {
            report_unknown(form, row);
            return;
        }
        // Comes after the form was read, so a row that is both unreadable and repeated gives one
        // error, the unreadable one.
        if (const std::int32_t earlier = find_node(name); earlier > 0) {
            chk_.write_line("");
            chk_.write_line(texts().used_before + std::string(m_.NODE_NAME(earlier).trimmed()));
            chk_.write_line(" your input:   " + std::string(trim(row)));
            ++errors_;
            return;
        }
        // No flag ends the block here: later rows still go through the checks above, so their own
        // errors are listed as well.
        if (m_.NUMBER_NODE >= m_.MAX_NODE) {
            report_capacity_error(chk_, texts().beyond_capacity, m_.MAX_NODE, row, errors_);
            return;
        }

        // From here on the row is accepted. The indexes base and other were found before the count
        // rose, so a node cannot refer to itself.
        const std::int32_t n = ++m_.NUMBER_NODE;
        m_.NODE_NAME(n) = Name20(trim_right(name));
        for (std::int32_t d = 1; d <= 3; ++d) {
            const double x = v[d - 1];
            switch (form) {
                case NodeForm::Direct:
                    m_.NODE_COORD(n, d) = x;
                    break;
                case NodeForm::Increment:
                    m_.NODE_COORD(n, d) = m_.NODE_COORD(base, d) + x;
                    break;
                // The single factor v[0] serves all three axes: from 10 to 20 with 0.25 gives 10 +
                // 0.25 * 10 = 12.5. A factor of 0 gives the base point and 1 the other one.
                case NodeForm::Ratio:
                    m_.NODE_COORD(n, d) =
                        m_.NODE_COORD(base, d) + v[0] * (m_.NODE_COORD(other, d) - m_.NODE_COORD(base, d));
                    break;
            }
        }
        // Refused rows have returned before this, so they leave no gap in the numbers.
        m_.NODE_NUMBER(n) = ++number_;
        // Done last so that it overrides the result of whichever form was used; a direct or
        // increment row must still give its Z item.
        if (!m_.MODEL_3D) m_.NODE_COORD(n, 3) = 0.0;
    }

    std::int32_t errors() const { return errors_; }

private:
    // The first node of that name (whole name, trailing blanks ignored), or 0.
    std::int32_t find_node(std::string_view name) const {
        return find_line_index_silently(name, m_.NUMBER_NODE, m_.NODE_NAME);
    }

    void report_unknown(NodeForm form, std::string_view row) {
        const Texts& t = texts();
        chk_.write_line("");
        chk_.write_line(form == NodeForm::Direct      ? t.unknown_direct
                        : form == NodeForm::Increment ? t.unknown_increment
                                                      : t.unknown_ratio);
        chk_.write_line("    " + std::string(trim(row)));
        ++errors_;
    }

    Model& m_;
    TextFile& chk_;
    std::int32_t number_;
    std::int32_t errors_ = 0;
};

}  // namespace

void read_grid_node(Model& m, WorkFileSet& files) {
    BlockInput block(files);
    if (!block.find(NODE_BLOCK_HEADER)) return;
    NodeRows rows(m, files);
    for_each_grid_row(block, 0, [&](const std::string& row) { rows.read(row); });
    if (rows.errors() > 0) stop_grid_block(files, texts().block_line, rows.errors());
}

}  // namespace ortelan
