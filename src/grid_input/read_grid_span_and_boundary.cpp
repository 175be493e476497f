#include "grid_input/read_grid_span_and_boundary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader GRID_SPAN_HEADER = grid_block_header("[GRID_SPAN");
inline constexpr BlockHeader GRID_BOUNDARY_HEADER = grid_block_header("[BOUN");

// Widths of the copied [LOCAL_AXIS] header and end lines and of the
// [BOUNDARY] header and end lines.
constexpr std::size_t LOCAL_AXIS_LINE_WIDTH = 85;
constexpr std::size_t BOUNDARY_LINE_WIDTH = 72;

// A name list of [GRID_SPAN] holds at most this many names of this width.
constexpr std::size_t NAME_LIST_LENGTH = 50;
constexpr std::size_t SPAN_NAME_WIDTH = 36;

struct Texts {
    std::string boundary_banner = fit_to_width(
        to_cp932("!*********************    境界条件の入力 (R=θ)   **********************"), BOUNDARY_LINE_WIDTH);
    std::string boundary_legend = fit_to_width(
        to_cp932("!拘束方向(1～6)=UX,UY,UZ,RX,RY,RZ,  全部=ALL, 全並進=ALL_U, 全回転=ALL_R"), BOUNDARY_LINE_WIDTH);
    std::string boundary_header = fit_to_width(
        to_cp932("[BOUNDARY] 開始番号   節点終了番号   節点増分  拘束方向(1～6)           "), BOUNDARY_LINE_WIDTH);
    std::string boundary_end = fit_to_width(
        to_cp932("[END BOUNDARY]  Rx,y,z, = θx,y,z, また UX_UY は Ux=Uy=0 とする         "), BOUNDARY_LINE_WIDTH);

    std::string no_span_line = to_cp932("124.支間定義 [GRID_SPAN] の入力が必要です．");
    std::string no_span_box = "Error in Your Data," + to_cp932("124.支間定義 [GRID_SPAN] の入力が必要 !  ");
    std::string unknown_node = to_cp932("202.境界条件 [BOUNDARY] unknown input ");
    std::string error_count = to_cp932("124.支間定義 [GRID_SPAN] & 202.境界条件[BOUNDARY] Number of Errors = ");

    std::string span_row_skipped = to_cp932("Warning: 124.支間定義 [GRID_SPAN] 読めない行は無視します");
    std::string span_name_skipped = to_cp932("Warning: 124.支間定義 [GRID_SPAN] 横桁名ではないので無視します: ");
    std::string boundary_row_skipped = to_cp932("Warning: 202.境界条件 [BOUNDARY] 読めない行は無視します");
    std::string support_without_node =
        to_cp932("Warning: 124.支間定義 [GRID_SPAN] 支点の格点に節点がないので支点条件を作りません: ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// A cross beam's part in the spans, as [GRID_SPAN] or [BOUNDARY] set it.
enum class SupportMark : std::uint8_t {
    None,
    Support,            // a support cross beam
    SupportWithLength,  // a support; the span that begins here has a given length
};

struct Supports {
    std::vector<SupportMark> mark;  // 1..NUMBER_SWAY
    std::vector<double> length;     // of SupportWithLength
    bool named = false;             // [GRID_SPAN] named a support
    bool user_boundary = false;     // [BOUNDARY] had an accepted row
    std::int32_t error_count = 0;   // [BOUNDARY] rows naming no node

    bool marked(std::int32_t s) const { return mark[static_cast<std::size_t>(s)] != SupportMark::None; }
    void set(std::int32_t s, SupportMark m, double l = 0.0) {
        mark[static_cast<std::size_t>(s)] = m;
        length[static_cast<std::size_t>(s)] = l;
    }
};

// A skipped row or item: an empty line, the warning, four blanks and the row.
// Not counted: the reading goes on as if the row were not there.
void warn_skipped(TextFile& chk, std::string_view warning, std::string_view row) {
    chk.write_line("");
    chk.write_line(free_line({warning}));
    chk.write_line("    " + std::string(trim(row)));
}

// Copies the grid input's [LOCAL_AXIS] block into the model text, its rows
// numbered from 1 as the general block wants them.
void copy_local_axis_block(WorkFileSet& files) {
    BlockInput block(files);
    if (!block.find(LOCAL_AXIS_HEADER)) return;
    TextFile& zab = files.text(WF_ZAB);
    zab.write_line(fit_to_width(block.header_line(), LOCAL_AXIS_LINE_WIDTH));
    std::string row;
    for (std::int64_t n = 1;; ++n) {
        const BlockRow r = block.next_row(row);
        if (r == BlockRow::EndOfFile) return;
        if (r == BlockRow::EndLine) {
            zab.write_line(fit_to_width(row, LOCAL_AXIS_LINE_WIDTH));
            return;
        }
        zab.write_line(std::to_string(n) + "   " + std::string(trim_right(row)));
    }
}

// The names of a name list: up to 50 names, as many as read one after the
// other from the row (a null item or one after a '/' is empty). Empty when
// not even one reads.
std::vector<std::string> read_name_list(std::string_view row) {
    std::vector<std::string> names;
    FreeReader r(row);
    while (names.size() < NAME_LIST_LENGTH) {
        std::string name;
        if (!r.next_text(name, SPAN_NAME_WIDTH).ok()) break;
        names.push_back(std::move(name));
    }
    return names;
}

// Block [GRID_SPAN]: SPAN_LENGTH rows (cross beam and the length of the span
// that begins there) and lists of support cross beams. A later mention of a
// cross beam replaces an earlier one.
void read_span_block(Model& m, WorkFileSet& files, Supports& supports) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    BlockInput block(files);
    if (!block.find(GRID_SPAN_HEADER)) return;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        if (has_key(row, "SPAN_LENGTH")) {
            std::string keyword;
            std::string name;
            double length = 0.0;
            if (!FreeReader(row).next(keyword).next_text(name, SPAN_NAME_WIDTH).next(length).ok()) {
                warn_skipped(chk, t.span_row_skipped, row);
                return;
            }
            const std::int32_t s = find_line_index_silently(name, m.NUMBER_SWAY, m.SWAY_NAME);
            if (s == 0) {
                warn_skipped(chk, t.span_name_skipped + std::string(trim(name)), row);
                return;
            }
            supports.set(s, SupportMark::SupportWithLength, length);
            supports.named = true;
            return;
        }
        const std::vector<std::string> names = read_name_list(row);
        if (names.empty()) {
            warn_skipped(chk, t.span_row_skipped, row);
            return;
        }
        for (const std::string& name : names) {
            if (trim(name).empty()) continue;  // a null item or one after a '/'
            const std::int32_t s = find_line_index_silently(name, m.NUMBER_SWAY, m.SWAY_NAME);
            if (s == 0) {
                warn_skipped(chk, t.span_name_skipped + std::string(trim(name)), row);
                continue;
            }
            supports.set(s, SupportMark::Support);
            supports.named = true;
        }
    });
}

// The first cross beam on which the node with this number is a grid node;
// 0 when it is off the grid.
std::int32_t cross_beam_of_node(const Model& m, std::int32_t node_number) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            if (m.GRID_NODE(g, s) == node_number) return s;
    return 0;
}

bool is_spring_condition(std::string_view condition) {
    const std::string_view c = trim(condition);
    return c == "SPRING" || c == "spring";
}

// Block [BOUNDARY]: the user's support rows, written as general [BOUNDARY]
// rows of the node's number. While [GRID_SPAN] named no support, each
// accepted node marks the first cross beam on which it lies.
void read_boundary_block(Model& m, WorkFileSet& files, Supports& supports) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    TextFile& zab = files.text(WF_ZAB);
    BlockInput block(files);
    if (!block.find(GRID_BOUNDARY_HEADER)) return;
    // After a SPRING row: its SPRING_K lines follow, copied when the row was
    // accepted and passed over with it when it was refused.
    enum class SpringLines { None, Copy, Skip } spring_lines = SpringLines::None;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        if (spring_lines != SpringLines::None) {
            if (has_key(row, "SPRING_K")) {
                if (spring_lines == SpringLines::Copy) zab.write_line(trim(row));
                return;
            }
            spring_lines = SpringLines::None;
        }
        std::string node_name;
        std::string condition;
        FreeReader reader(row);
        if (!reader.next(node_name).next(condition).ok()) {
            warn_skipped(chk, t.boundary_row_skipped, row);
            return;
        }
        const std::int32_t n = find_line_index_silently(node_name, m.NUMBER_NODE, m.NODE_NAME);
        if (n == 0) {
            report_unknown_input(chk, t.unknown_node, row, supports.error_count);
            if (is_spring_condition(condition)) spring_lines = SpringLines::Skip;
            return;
        }
        // The optional third field, read on from the same record.
        std::string third;
        if (!reader.next(third).ok()) third.clear();
        const std::int32_t number = m.NODE_NUMBER(n);
        zab.write_line(format_line("(4X,3I12,1X,A17,1X,A)", {number, number, 1, trim(condition), trim(third)}));
        supports.user_boundary = true;
        if (!supports.named) {
            const std::int32_t s = cross_beam_of_node(m, number);
            if (s > 0) supports.set(s, SupportMark::Support);
        }
        if (is_spring_condition(condition)) spring_lines = SpringLines::Copy;
    });
}

// The condition of a generated support: the first girder is held
// transversely, the first cross beam longitudinally, every support node
// vertically and about Z.
std::string_view support_condition(std::int32_t g, std::int32_t s) {
    if (g == 1) return s == 1 ? "UX_UY_UZ_RZ" : "UY_UZ_RZ";
    return s == 1 ? "UX_UZ_RZ" : "UZ_RZ";
}

void write_support_line(TextFile& zab, std::int32_t node_number, std::int32_t g, std::int32_t s) {
    zab.write_line(format_line("(4X,3I17,A17)", {node_number, node_number, 1, support_condition(g, s)}));
}

// Spans between the support cross beams of [GRID_SPAN] or [BOUNDARY]; the
// last cross beam always ends a span. Without user rows, support lines for
// every girder on the supports named in [GRID_SPAN].
void make_named_spans(Model& m, WorkFileSet& files, const Supports& supports) {
    std::int32_t k = 1;
    for (std::int32_t s = 2; s <= m.NUMBER_SWAY; ++s) {
        if (!supports.marked(s) && s != m.NUMBER_SWAY) continue;
        m.SPAN_SWAY(k, 2) = s;
        ++k;
        m.SPAN_SWAY(k, 1) = s;
        if (supports.mark[static_cast<std::size_t>(s)] == SupportMark::SupportWithLength)
            m.IMPACT_SPAN_LENGTH(1, k) = supports.length[static_cast<std::size_t>(s)];
    }
    m.NUMBER_SPAN = k - 1;
    if (supports.user_boundary) return;

    TextFile& zab = files.text(WF_ZAB);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        if (!supports.marked(s)) continue;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            const std::int32_t node = m.GRID_NODE(g, s);
            if (node == 0) {
                // A point that shares no node: nothing to hold there.
                const std::string point =
                    std::string(m.GIRDER_NAME(g).trimmed()) + "-" + std::string(m.SWAY_NAME(s).trimmed());
                files.chk().write_line("");
                files.chk().write_line(free_line({texts().support_without_node, point}));
                continue;
            }
            write_support_line(zab, node, g, s);
        }
    }
}

bool is_support_name(const Name20& name) {
    const char c = name.padded()[0];
    return c == 'S' || c == 'P' || c == 's' || c == 'p';
}

// No support named anywhere: the cross beams named S..., P..., s... or p...
// are the supports, at the points their girders own. Only such a cross beam
// ends a span, the last one included.
void make_spans_by_name(Model& m, WorkFileSet& files) {
    TextFile& zab = files.text(WF_ZAB);
    std::int32_t k = 1;
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        if (!is_support_name(m.SWAY_NAME(s))) continue;
        bool first = true;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            const std::int32_t node = m.GRID_POINT_MAP(g, s);
            if (node <= 0) continue;
            write_support_line(zab, node, g, s);
            if (first && s > 1) {
                m.SPAN_SWAY(k, 2) = s;
                ++k;
                m.SPAN_SWAY(k, 1) = s;
            }
            first = false;
        }
    }
    m.NUMBER_SPAN = k - 1;
}

// The stop of a grid with cross beams but no span: its lines, the box, the
// end (the check listing is not opened).
[[noreturn]] void stop_without_span(WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    chk.write_line(free_line({t.no_span_line}));
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    stop_with_box_only(files, t.no_span_box, INPUT_STOP_CAPTION, "input error: the grid has no span");
}

[[noreturn]] void stop_on_boundary_errors(WorkFileSet& files, std::int32_t error_count) {
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    write_count_line(chk, texts().error_count, error_count);
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    stop_reading(files, "Error in Your Data,", SEE_CHECK_LISTING_LOWER);
}

}  // namespace

void read_grid_span_and_boundary(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& zab = files.text(WF_ZAB);

    copy_local_axis_block(files);

    m.IMPACT_SPAN_LENGTH.fill(0.0);
    Supports supports;
    const std::size_t places = static_cast<std::size_t>(m.NUMBER_SWAY) + 1;
    supports.mark.assign(places, SupportMark::None);
    supports.length.assign(places, 0.0);

    read_span_block(m, files, supports);

    zab.write_line(std::string(BOUNDARY_LINE_WIDTH, ' '));
    zab.write_line(t.boundary_banner);
    zab.write_line(t.boundary_legend);
    zab.write_line(t.boundary_header);

    read_boundary_block(m, files, supports);

    m.NUMBER_SPAN = 0;
    if (m.MAX_SWAY >= 1) {
        m.SPAN_SWAY(1, 1) = 1;
        if (supports.named || supports.user_boundary)
            make_named_spans(m, files, supports);
        else
            make_spans_by_name(m, files);
    }

    zab.write_line(t.boundary_end);

    if (m.NUMBER_SPAN == 0 && m.NUMBER_SWAY > 0) stop_without_span(files);
    if (supports.error_count > 0) stop_on_boundary_errors(files, supports.error_count);
}

}  // namespace ortelan
