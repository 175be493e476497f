// Input pre-scan: block and card-image inputs.
#include "shell/prescan.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <unordered_set>

#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model_input/block_frame.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

using Records = std::vector<std::string>;

// A capacity from a count computed in 64 bits; a value beyond the 32-bit range
// is held at its largest value, so that the allocation reports the model as too
// large instead of wrapping round to a small table.
std::int32_t to_capacity(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string_view left_adjusted(std::string_view s) {
    std::size_t k = s.find_first_not_of(' ');
    return k == std::string_view::npos ? std::string_view{} : s.substr(k);
}

bool begins_either(std::string_view s, std::string_view upper, std::string_view lower) {
    return starts_with(s, upper) || starts_with(s, lower);
}

bool is_block_end(std::string_view row) { return begins_either(row, "[E", "[e"); }

// How a reader finds its block header.
struct HeaderRule {
    std::string_view upper;
    std::string_view lower;
    bool left_adjusted;           // compared on the left-adjusted line; else on the line as read
    bool pass_over_e = false;     // lines whose columns 6-7 are "_E"/"_e" are passed over
};

std::optional<std::size_t> find_header(const Records& r, const HeaderRule& rule) {
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::string_view line = rule.left_adjusted ? left_adjusted(r[i]) : std::string_view(r[i]);
        if (rule.pass_over_e && line.size() >= 7 && begins_either(line.substr(5, 2), "_E", "_e")) continue;
        if (begins_either(line, rule.upper, rule.lower)) return i;
    }
    return std::nullopt;
}

// The distinct headers found by any of the rules, in file order.
std::vector<std::size_t> find_headers(const Records& r, std::initializer_list<HeaderRule> rules) {
    std::vector<std::size_t> found;
    for (const HeaderRule& rule : rules)
        if (auto h = find_header(r, rule)) found.push_back(*h);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Calls f(row) for the left-adjusted rows of the block that starts after the
// header, up to a row beginning "[E"/"[e" or the end of the input.
template <class F>
void for_each_row(const Records& r, std::size_t header, F&& f) {
    for (std::size_t i = header + 1; i < r.size(); ++i) {
        std::string_view row = left_adjusted(r[i]);
        if (is_block_end(row)) return;
        f(row);
    }
}

bool has_first_word(std::string_view row) {
    std::string w;
    return read_free(row, w);
}

// Rows of every block found by the rules from which a first word can be read.
std::int64_t count_rows(const Records& r, std::initializer_list<HeaderRule> rules) {
    std::int64_t n = 0;
    for (std::size_t h : find_headers(r, rules))
        for_each_row(r, h, [&](std::string_view row) {
            if (has_first_word(row)) ++n;
        });
    return n;
}

// CP932 forms of the texts the pre-scan compares and writes, made once.
struct PrescanTexts {
    std::string live = to_cp932("活荷");
    std::string settlement = to_cp932("沈下");
    std::string before = to_cp932("合成前");
    std::string after = to_cp932("合成後");
    std::string initial = to_cp932("初期");
    std::string time_dependent_1 = to_cp932("合成不");
    std::string time_dependent_2 = to_cp932("合成２");
    std::string time_dependent_3 = to_cp932("合成2");
    std::string add_sway = to_cp932("横桁追加");
    std::string all_sway = to_cp932("全横桁");
    std::string yoko = to_cp932("横");
    std::string zen = to_cp932("全");
    std::string grid_grid_error = to_cp932(" Unknown input in 102.主桁横桁ライン名[GRID_GRID] ");
    std::string grid_coor_error = to_cp932(" Unknown input in 112.座標入力[GRID_COOR] ");
    std::string division_range = to_cp932("  2 <= 一括分割数 <= 100  ");
    std::string too_large = to_cp932(" *** 解析できません *** モデルが大きすぎます。作業領域 =");
    std::string bound = to_cp932(" MB (上限");
};
const PrescanTexts& texts() {
    static const PrescanTexts t;
    return t;
}

// The case names seen so far and the slots they take. Slot 1 holds no name;
// a new name takes the next free slot, and a name beginning "活荷" in the load
// blocks also reserves the slot after it. The list grows as needed.
class CaseNameScratch {
public:
    void add(std::string_view name, bool live_pair) {
        std::string key(trim_right(name));
        if (!names_.insert(key).second) return;
        std::int64_t slot = next_slot_++;
        max_load_case_ = slot;
        if (live_pair && starts_with(key, texts().live)) {
            max_load_case_ = slot + 1;
            ++next_slot_;
        }
    }
    std::int64_t max_load_case() const { return max_load_case_; }

private:
    std::unordered_set<std::string> names_;
    std::int64_t next_slot_ = 2;
    std::int64_t max_load_case_ = 1;
};

// ---------------------------------------------------------------------------
// Block scans.

// [GRID_COMMON]: the girder type of the first "GI" row within 200 rows.
std::int32_t scan_girder_type(const Records& r) {
    std::int32_t type = GIRDER_NON_COMPOSITE;
    auto h = find_header(r, {"[GRID_COMM", "[grid_comm", false});
    if (!h) return type;
    const std::size_t last = std::min(r.size(), *h + 1 + 200);
    for (std::size_t i = *h + 1; i < last; ++i) {
        std::string_view row = left_adjusted(r[i]);
        if (is_block_end(row)) break;
        if (!begins_either(row, "GI", "gi")) continue;
        std::string key, label, value;
        if (!read_free(row, key, label, value)) break;
        auto is = [&](std::string_view p) { return starts_with(value, p); };
        if (is("2") || is(texts().before) || is("BE") || is("be")) type = GIRDER_BEFORE_COMPOSITE;
        if (is("3") || is(texts().after) || is("AF") || is("af")) type = GIRDER_AFTER_COMPOSITE;
        if (is("4") || is(texts().initial) || is("ST") || is("st") || is("IN") || is("in")) type = GIRDER_INITIAL_RESULTS;
        if (is(texts().time_dependent_1) || is(texts().time_dependent_2) || is(texts().time_dependent_3)) type = GIRDER_TIME_DEPENDENT;
        break;
    }
    return type;
}

struct GridCounts {
    std::int64_t G = 0, L = 0, S = 0, D = 0, P = 0, K = 2;
};

// [GRID_GRID]: exactly three entries after the header; an entry's names may
// run on over the following records.
void scan_grid_grid(const Records& r, GridCounts& g, std::vector<std::string>& check) {
    auto h = find_header(r, {"[GRID_GRID", "[grid_grid", false});
    if (!h) return;
    std::size_t i = *h + 1;
    for (int entry = 0; entry < 3 && i < r.size(); ++entry) {
        std::string_view row = left_adjusted(r[i]);
        std::int64_t* target = nullptr;
        if (begins_either(row, "GI", "gi"))
            target = &g.G;
        else if (begins_either(row, "LI", "li"))
            target = &g.L;
        else if (begins_either(row, "SW", "sw"))
            target = &g.S;
        std::size_t next = i + 1;
        bool usable = false;
        if (target != nullptr) {
            std::size_t cursor = i + 1;
            FreeReader rd(r[i], [&](std::string& rec) {
                if (cursor >= r.size()) return false;
                rec = r[cursor++];
                return true;
            });
            std::string key, label, name;
            int n = 0;
            rd.next(key).next(label).next(n);
            for (int k = 0; k < n && rd.ok(); ++k) rd.next(name);
            if (rd.ok()) {
                *target = std::max(0, n);
                usable = true;
            }
            next = cursor;
        }
        if (!usable) {
            check.emplace_back();
            check.push_back(" " + texts().grid_grid_error);
            check.emplace_back("    ");
            check.emplace_back(trim_right(row));
        }
        i = next;
    }
}

// [GRID_COOR]: the division rows. Each row the grid reader accepts as a
// division ("横桁追加 全横桁 N [d]" or "0 0 N [d]", N in 2..100) divides every
// panel again: into N parts, or, with a pitch d, into up to 100 parts (the
// reader fits the parts to the panel length, which is not known here). K is
// the product of these part counts (at most MAX_DIVISION_FACTOR), 2 when
// there is no such row. A "横桁追加 全横桁" row whose count lies outside
// 2..100 is reported.
void scan_grid_coor(const Records& r, GridCounts& g, std::vector<std::string>& check) {
    auto h = find_header(r, {"[GRID_COOR", "[grid_coor", false});
    if (!h) return;
    std::int64_t factor = 1;
    bool divided = false;
    for_each_row(r, *h, [&](std::string_view row) {
        std::string w1, w2, w3, w4;
        double x = 0, y = 0, z = 0;
        if (read_free(row, w1, w2, x, y, z)) return;       // point row
        if (read_free(row, w1, w2, w3, w4, x)) return;     // interpolation row
        int n = 0;
        double pitch = 0.0;
        bool with_pitch = read_free(row, w1, w2, n, pitch);
        if (!with_pitch) {
            pitch = 0.0;
            if (!read_free(row, w1, w2, n)) return;  // no form fits: the reader's error
        }
        const bool zero_words = starts_with(w1, "0") && starts_with(w2, "0");
        const bool word_form = starts_with(w1, texts().yoko) && starts_with(w2, texts().zen);
        if (!zero_words && !word_form) return;
        if (n < 2 || n > 100) {
            if (starts_with(w1, texts().add_sway) && starts_with(w2, texts().all_sway)) {
                check.emplace_back();
                check.push_back(" " + texts().grid_coor_error);
                check.push_back(" " + texts().division_range);
                check.emplace_back("    ");
                check.emplace_back(trim_right(row));
            }
            return;
        }
        const std::int64_t parts = pitch >= 0.001 ? 100 : n;
        factor = std::min(factor * parts, MAX_DIVISION_FACTOR);
        divided = true;
    });
    g.K = divided ? factor : 2;
}

// [GRID_LOAD]: point-load rows (first character "P"/"p") and deck-load rows;
// variation rows ("-") count nothing.
void scan_grid_load(const Records& r, GridCounts& g) {
    auto h = find_header(r, {"[GRID_LOAD", "[grid_load", false});
    if (!h) return;
    for_each_row(r, *h, [&](std::string_view row) {
        std::string w;
        if (!read_free(row, w)) return;
        if (begins_either(row, "P", "p"))
            ++g.P;
        else if (!starts_with(row, "-"))
            ++g.D;
    });
}

// Case names of the rows of every block found by the rules. The name is the
// first word cut to 20 bytes; `settlement` prefixes it with "沈下" and cuts
// again, as the settlement reader names its cases.
void scan_case_names(const Records& r, std::initializer_list<HeaderRule> rules, bool live_pair, bool settlement,
                     CaseNameScratch& names) {
    for (std::size_t h : find_headers(r, rules))
        for_each_row(r, h, [&](std::string_view row) {
            std::string name;
            if (!read_free(row, text_item(name, 20))) return;
            if (settlement) name = cut_to_width(texts().settlement + std::string(trim_right(name)), 20);
            names.add(name, live_pair);
        });
}

}  // namespace

void prescan_block_records(const std::vector<std::string>& r, ModelCounts& c, std::vector<std::string>& check) {
    c.GIRDER_TYPE = scan_girder_type(r);
    c.MAX_SPRING = 1;

    GridCounts g;
    scan_grid_grid(r, g, check);
    scan_grid_coor(r, g, check);
    scan_grid_load(r, g);

    const std::int64_t sways = g.K * g.S + 1;
    const std::int64_t max_girder = std::max<std::int64_t>(g.G, 1);
    const std::int64_t max_sway = std::max<std::int64_t>(sways, 1);
    c.MAX_LINE = to_capacity(std::max<std::int64_t>(g.L + g.G + 100, 1));
    c.MAX_GIRDER = to_capacity(max_girder);
    c.MAX_SWAY = to_capacity(max_sway);
    c.MAX_CROSS = to_capacity(max_sway + 100);
    c.MAX_LIVE_SECTION = to_capacity(std::max<std::int64_t>((g.K * g.S + 51) * (g.G + 4), 1));
    c.MAX_DECK_LOAD = to_capacity(std::max<std::int64_t>(g.D + 5 * g.G + 1, 1));
    c.MAX_POINT_LOAD = to_capacity(std::max<std::int64_t>(g.P + 8 * g.G, 1));

    // Nodes: the grid's [NODE] block (column 1) and the general model's
    // [COORDINATE] block (left-adjusted).
    std::int64_t nodes = 1 + count_rows(r, {{"[NODE", "[node", false}, {"[COO", "[coo", true}});
    // Elements: the grid's [ELEMENT] (column 1) and the general model's
    // (left-adjusted); one header found by both counts once.
    std::int64_t elements = 1 + count_rows(r, {{"[ELEM", "[elem", false}, {"[ELE", "[ele", true}});
    // Spring elements: every row but the coupling rows "SPRING_K_IJ". The
    // general-model reader takes the header in column 1, the pass-through copy
    // of a grid input on the left-adjusted line.
    std::int64_t springs = 0;
    for (std::size_t h : find_headers(r, {{"[SPRING", "[spring", false}, {"[SPRING", "[spring", true}}))
        for_each_row(r, h, [&](std::string_view row) {
            if (begins_either(row, "SPRING_K_IJ", "spring_k_ij")) return;
            if (has_first_word(row)) ++springs;
        });
    elements += springs;
    c.MAX_SPRING = to_capacity(1 + springs);
    std::int64_t local_axes = 2 + count_rows(r, {{"[LOCA", "[loca", true}});

    CaseNameScratch names;
    // Node loads: the reader's header ("[LOA", passing over "[LOAD_E..."), and
    // the "[LOAD]" and "[LOAD_N" blocks that a grid input passes through.
    scan_case_names(r,
                    {{"[LOA", "[loa", true, true}, {"[LOAD]", "[load]", true}, {"[LOAD_N", "[load_n", true}},
                    true, false, names);
    scan_case_names(r, {{"[LOAD_E", "[load_e", true}}, true, false, names);
    scan_case_names(r, {{"[DIS", "[dis", true}, {"[DISP", "[disp", true}}, true, false, names);
    scan_case_names(r, {{"[GRID_TIN", "[grid_tin", true}, {"[GRID_T", "[grid_t", true}}, false, true, names);

    const bool arch = find_header(r, {"[ARCH", "[arch", false}).has_value();

    const std::int64_t G = max_girder;
    const std::int64_t S = max_sway;
    const std::int64_t e1 = (S - 1) * G + (G - 1) * S + elements + 100;
    const std::int64_t n1 = std::max(2 * S * G + nodes + 100, e1);
    std::int64_t max_element = e1;
    std::int64_t max_node = n1;
    if (arch) {
        max_element = 8 * S * G + 2 * (2 * S * G - 2 * S + e1);
        max_node = 6 * S * G + 2 * (S * G + n1);
    }
    c.MAX_ELEMENT = to_capacity(std::max<std::int64_t>(max_element, 1));
    c.MAX_NODE = to_capacity(std::max<std::int64_t>(max_node, 1));
    c.MAX_LOCAL_AXIS = to_capacity(std::max<std::int64_t>(local_axes, 1));
    c.MAX_LOAD_CASE = to_capacity(std::max<std::int64_t>(names.max_load_case(), 2));
}

void prescan_ucg_records(const std::vector<std::string>& r, ModelCounts& c) {
    std::int64_t node_cards = 200;
    std::int64_t member_cards = 200;
    std::int64_t node_figure = 0;
    std::int64_t element_figure = 0;
    std::int64_t max_sway = 1;    // cross-beam figure + 1
    std::int64_t max_girder = 1;  // girder figure + 1
    for (const std::string& card : r) {
        if (starts_with(card, "END")) break;
        if (card_keyword_is(card, 1, "CONTROL   ")) {
            std::int64_t fig[7];
            bool ok = true;
            for (int k = 0; k < 7 && ok; ++k) {
                auto v = read_card_integer(card, 11 + 5 * k, 15 + 5 * k);
                ok = v.has_value();
                if (ok) fig[k] = *v;
            }
            if (ok) {
                node_figure = fig[0];
                element_figure = fig[1];
                max_sway = fig[3] + 1;
                max_girder = fig[4] + 1;
            }
        } else if (starts_with(card, "POINT")) {
            ++node_cards;
        } else if (starts_with(card, "MEMBER")) {
            ++member_cards;
        }
    }
    const std::int64_t S = std::max<std::int64_t>(max_sway, 1000);
    const std::int64_t G = std::max<std::int64_t>(max_girder, 20);
    c.MAX_NODE = to_capacity(std::max(node_figure + 2, node_cards));
    c.MAX_ELEMENT = to_capacity(std::max(element_figure + 1, member_cards));
    c.MAX_SWAY = to_capacity(S);
    c.MAX_GIRDER = to_capacity(G);
    c.MAX_CROSS = c.MAX_SWAY;
    c.MAX_LINE = to_capacity(5 * G + 120);
    c.MAX_DECK_LOAD = to_capacity(G + 120);
    c.MAX_POINT_LOAD = 1000;
    c.MAX_LIVE_SECTION = to_capacity((S + 50) * (G + 4));
    c.MAX_LOCAL_AXIS = 1;
    c.MAX_LOAD_CASE = 100;

    // The title card (second line) marks a two-data-set file, whose first set
    // is analysed before composite action.
    c.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    if (r.size() >= 2 && card_keyword_is(r[1], 45, "PRE")) c.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
}

std::vector<std::string> capacity_bound_error(const ModelCounts& c) {
    const std::int64_t bytes = model_arrays_bytes(c, false);
    if (bytes <= MAX_MODEL_TABLE_BYTES) return {};
    constexpr std::int64_t MB = std::int64_t{1} << 20;
    const PrescanTexts& t = texts();
    return {
        free_line({t.too_large, bytes / MB, t.bound, MAX_MODEL_TABLE_BYTES / MB, " MB)"}),
        free_line({"   MAX_NODE =", c.MAX_NODE, "  MAX_ELEMENT =", c.MAX_ELEMENT, "  MAX_LOAD_CASE =", c.MAX_LOAD_CASE}),
        free_line({"   MAX_GIRDER =", c.MAX_GIRDER, "  MAX_SWAY =", c.MAX_SWAY, "  MAX_LINE =", c.MAX_LINE,
                   "  MAX_LIVE_SECTION =", c.MAX_LIVE_SECTION}),
    };
}

std::vector<std::string> read_prescan_records(TextFile& input) {
    std::vector<std::string> records;
    if (!input.rewind()) return records;
    std::string rec;
    for (;;) {
        ReadLine st = input.read_line(rec, PRESCAN_RECORD_LENGTH);
        if (st == ReadLine::End || st == ReadLine::Error) break;
        records.push_back(rec);
    }
    return records;
}

namespace {
void write_check_lines(TextFile& check, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) check.write_line(l);
}
}  // namespace

void prescan_block_input(TextFile& check_listing, TextFile& input, ModelCounts& counts) {
    std::vector<std::string> check;
    prescan_block_records(read_prescan_records(input), counts, check);
    if (!check.empty()) write_check_lines(check_listing, check);
}

void prescan_ucg_input(TextFile& input, ModelCounts& counts) {
    prescan_ucg_records(read_prescan_records(input), counts);
}

int prescan_input(TextFile& check_listing, TextFile& input, std::string_view input_extension, ModelCounts& counts) {
    counts.MAX_SPRING = 1;
    std::string_view ext = input_extension;
    if (starts_with(ext, ".")) ext.remove_prefix(1);
    if (ext.empty()) return 0;
    // Lines that look like block headers but are none are pointed out
    // first, since their blocks are not read.
    auto scan_with_header_check = [&](std::span<const NamedBlockHeader> headers) {
        const std::vector<std::string> records = read_prescan_records(input);
        std::vector<std::string> check = unknown_header_warnings(records, headers);
        const int warnings = static_cast<int>(check.size());
        prescan_block_records(records, counts, check);
        write_check_lines(check_listing, check);
        return warnings;
    };
    switch (ext[0]) {
        case 'U':
        case 'u':
            prescan_ucg_input(input, counts);
            return 0;
        case 'A':
        case 'a':
            return scan_with_header_check(grid_input_headers());
        case 'I':
        case 'i':
            return scan_with_header_check(general_model_headers());
        default:
            return 0;
    }
}

}  // namespace ortelan
