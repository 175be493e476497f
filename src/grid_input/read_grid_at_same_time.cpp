#include "grid_input/read_grid_at_same_time.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "model/lookup.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader SAME_TIME_HEADER = grid_block_header("[GRID_AT_");

// Bytes of one item of a row, and the items a row holds at most and at least.
constexpr std::size_t ITEM_WIDTH = 256;
constexpr int MOST_ITEMS = 8;
constexpr int FEWEST_ITEMS = 3;
constexpr int FURTHER_NAMES = 5;

constexpr std::int32_t KIND_DISPLACEMENT = 1;
constexpr std::int32_t KIND_REACTION = 2;
constexpr std::int32_t KIND_FORCE = 3;
constexpr std::int32_t MAXIMUM = 1;
constexpr std::int32_t MINIMUM = 2;
constexpr std::int32_t COMPONENT_FZ = 3;

struct Texts {
    std::string unknown = to_cp932(" Unknown input in 126．同時状態の計算[GRID_AT_SAME_TIME] ");
    std::string box = to_cp932("126．同時状態の計算[GRID_AT_SAME_TIME]  Error in Your Data,");
    std::string other_elements = to_cp932("    他要素名1,2,3,4,5入力 Error");
    std::string other_nodes = to_cp932("    他格点名1,2,3,4,5入力 Error");
    std::string other_either = to_cp932("    他格点・要素名1,2,3,4,5入力 Error");
    std::string node_component = to_cp932("    変位・反力成分入力 Error");
    std::string node_name_and_component = to_cp932("    格点名と変位・反力成分入力 Error");
    std::string element_component = to_cp932("    断面力成分入力 Error");
    std::string element_name_and_component = to_cp932("    要素名と断面力成分入力 Error");
    std::string element_end = to_cp932("    要素名入力 Error");
    std::string no_name = to_cp932("    格点・要素名入力 Error");
    std::string reaction_label = to_cp932("反力FZ最大");
    // Keywords of item 3, in the order they are sought.
    std::array<std::string, 6> force_keys{"NX", "MY", "MZ", "SY", "SZ", "TX"};
    std::array<std::string, 6> displacement_keys{"UX", "UY", "UZ", "RX", "RY", "RZ"};
    std::array<std::string, 6> reaction_keys{"FX", "FY", "FZ", "MX", "MY", "MZ"};
    std::string end_i = to_cp932("I端");
    std::string end_j = to_cp932("J端");
    std::string end_mark = to_cp932("端");
    std::string maximum = to_cp932("最大");
    std::string minimum = to_cp932("最小");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Whether `key` occurs in `text` starting on a character boundary, so that
// the second byte of a double-byte character never starts a match.
bool holds_key(std::string_view text, std::string_view key) {
    for (std::size_t p = 0; p + key.size() <= text.size(); p += char_width(text, p))
        if (text.compare(p, key.size(), key) == 0) return true;
    return false;
}

// 1-based position of the first key that `text` holds, or 0.
std::int32_t first_key(std::string_view text, const std::array<std::string, 6>& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (holds_key(text, keys[k])) return static_cast<std::int32_t>(k) + 1;
    return 0;
}

// The items of a row: as many as it holds of eight, at least three; the
// items it does not hold are blank. False when it holds fewer than three.
bool read_items(std::string_view row, std::array<std::string, MOST_ITEMS>& items) {
    for (int n = MOST_ITEMS; n >= FEWEST_ITEMS; --n) {
        for (std::string& item : items) item.assign(ITEM_WIDTH, ' ');
        FreeReader r(row);
        for (int k = 0; k < n; ++k) r.next_text(items[static_cast<std::size_t>(k)], ITEM_WIDTH);
        if (r.ok()) return true;
    }
    for (std::string& item : items) item.assign(ITEM_WIDTH, ' ');
    return false;
}

// What item 2 of a row named.
enum class Named { Nothing, Node, Element };

// One request as a row gives it.
struct Request {
    Name20 label;
    std::int32_t kind = 0;
    std::int32_t index = 0;
    std::int32_t extreme = 0;
    std::int32_t component = 0;
    std::array<std::int32_t, FURTHER_NAMES> others{};
};

// The nodes that get a request for their largest vertical reaction: used
// nodes whose UZ code is not the free code.
bool supported(const Model& m, std::int32_t node, std::int32_t free_code) {
    return !is_true(m.NODE_UNUSED(node)) && m.BOUNDARY_CODE(6 * (node - 1) + 3) != free_code;
}

class SameTimeRows {
public:
    SameTimeRows(Model& m, WorkFileSet& files) : m_(m), chk_(files.chk()) {}

    void read(const std::string& row) {
        const Texts& t = texts();
        std::array<std::string, MOST_ITEMS> items;
        if (!read_items(row, items)) {
            // Too few items: the row alone, no line on its parts.
            open_report(row);
            close_report();
            return;
        }

        Request q;
        q.label = Name20(items[0]);
        Named named = Named::Nothing;
        if (const std::int32_t e = find_element(items[1]); e > 0) {
            named = Named::Element;
            q.kind = KIND_FORCE;
            q.index = e;
        } else if (const std::int32_t n = find_node(items[1]); n > 0) {
            named = Named::Node;
            q.index = n;
        }

        // Component, end and extreme of item 3.
        bool component_missing = false;
        bool end_missing = false;
        if (named != Named::Nothing) {
            const std::string_view token = trim_right(items[2]);
            if (named == Named::Element) {
                q.component = first_key(token, t.force_keys);
                if (q.component == 0) {
                    component_missing = true;
                } else if (!holds_key(token, t.end_i)) {
                    if (holds_key(token, t.end_j))
                        q.component += 6;
                    else
                        end_missing = true;
                }
            } else if (holds_key(token, t.end_mark)) {
                component_missing = true;
            } else if ((q.component = first_key(token, t.displacement_keys)) > 0) {
                q.kind = KIND_DISPLACEMENT;
            } else if ((q.component = first_key(token, t.reaction_keys)) > 0) {
                q.kind = KIND_REACTION;
            } else {
                component_missing = true;
            }
            q.extreme = holds_key(token, t.maximum)   ? MAXIMUM
                        : holds_key(token, t.minimum) ? MINIMUM
                        : holds_key(token, "MAX")     ? MAXIMUM
                        : holds_key(token, "MIN")     ? MINIMUM
                                                      : 0;
            if (q.extreme == 0) component_missing = true;
        }

        // Further names, of the same kind as item 2 (nodes when it named
        // nothing); the first one not found ends the search.
        bool other_missing = false;
        for (int k = 0; k < FURTHER_NAMES; ++k) {
            const std::string& item = items[static_cast<std::size_t>(FEWEST_ITEMS + k)];
            if (trim_right(item).empty()) continue;
            const std::int32_t found = named == Named::Element ? find_element(item) : find_node(item);
            if (found == 0) {
                other_missing = true;
                break;
            }
            q.others[static_cast<std::size_t>(k)] = found;
        }

        if (named != Named::Nothing && !component_missing && !end_missing && !other_missing) {
            store(q);
            return;
        }

        open_report(row);
        if (other_missing) {
            chk_.write_line(named == Named::Element ? t.other_elements
                            : named == Named::Node  ? t.other_nodes
                                                    : t.other_either);
        }
        switch (named) {
            case Named::Nothing:
                if (!other_missing) chk_.write_line(t.no_name);
                break;
            case Named::Node:
                if (component_missing) chk_.write_line(other_missing ? t.node_name_and_component : t.node_component);
                break;
            case Named::Element:
                if (component_missing)
                    chk_.write_line(other_missing ? t.element_name_and_component : t.element_component);
                else if (end_missing && !other_missing)
                    chk_.write_line(t.element_end);
                break;
        }
        close_report();
    }

    // One request per supported node for its largest vertical reaction,
    // labelled with the node's name.
    void append_reaction_requests(std::int32_t free_code) {
        for (std::int32_t n = 1; n <= m_.NUMBER_NODE; ++n) {
            if (!supported(m_, n, free_code)) continue;
            Request q;
            q.label = Name20(std::string(m_.NODE_NAME(n).trimmed()) + texts().reaction_label);
            q.kind = KIND_REACTION;
            q.index = n;
            q.extreme = MAXIMUM;
            q.component = COMPONENT_FZ;
            put(q);
        }
    }

    std::int32_t errors() const { return errors_; }

private:
    std::int32_t find_element(std::string_view name) const {
        return find_line_index_silently(name, m_.NUMBER_ELEMENT, m_.ELEMENT_NAME);
    }
    std::int32_t find_node(std::string_view name) const {
        return find_line_index_silently(name, m_.NUMBER_NODE, m_.NODE_NAME);
    }

    // A row's request; the vertical reactions are left to the requests
    // appended for every supported node when those are asked for.
    void store(const Request& q) {
        if (m_.REACTION_F == 1 && q.kind == KIND_REACTION && q.component == COMPONENT_FZ) return;
        put(q);
    }

    void put(const Request& q) {
        const std::int32_t i = ++m_.NUMBER_SAME_TIME;
        m_.SAME_TIME_NAME(i) = q.label;
        m_.SAME_TIME_KIND(i) = q.kind;
        m_.SAME_TIME_INT_2(i) = q.index;
        m_.SAME_TIME_INT_3(i) = q.extreme;
        m_.SAME_TIME_INT_4(i) = q.component;
        for (int k = 0; k < FURTHER_NAMES; ++k) m_.SAME_TIME_OTHERS(i, k + 1) = q.others[static_cast<std::size_t>(k)];
    }

    void open_report(std::string_view row) {
        chk_.write_line(texts().unknown);
        chk_.write_line("    " + std::string(trim(row)));
        ++errors_;
    }
    void close_report() { chk_.write_line("    "); }

    Model& m_;
    TextFile& chk_;
    std::int32_t errors_ = 0;
};

// The rows of the block (none when it is absent).
std::vector<std::string> block_rows(WorkFileSet& files) {
    std::vector<std::string> rows;
    BlockInput block(files);
    if (block.find(SAME_TIME_HEADER)) for_each_grid_row(block, 0, [&](const std::string& row) { rows.push_back(row); });
    return rows;
}

void create_table(Model& m, std::int32_t capacity) {
    m.SAME_TIME_NAME.resize(capacity);
    m.SAME_TIME_KIND.resize(capacity);
    m.SAME_TIME_INT_2.resize(capacity);
    m.SAME_TIME_INT_3.resize(capacity);
    m.SAME_TIME_INT_4.resize(capacity);
    m.SAME_TIME_OTHERS.resize(capacity, FURTHER_NAMES);
}

void release_table(Model& m) {
    m.SAME_TIME_NAME.clear();
    m.SAME_TIME_KIND.clear();
    m.SAME_TIME_INT_2.clear();
    m.SAME_TIME_INT_3.clear();
    m.SAME_TIME_INT_4.clear();
    m.SAME_TIME_OTHERS.clear();
}

}  // namespace

void read_grid_at_same_time(Model& m, WorkFileSet& files, std::int32_t free_code) {
    m.NUMBER_SAME_TIME = 0;
    m.NUMBER_SAME_TIME_DISP = 0;
    m.NUMBER_SAME_TIME_REACTION = 0;
    m.NUMBER_SAME_TIME_FORCE = 0;

    // The rows and the appended requests give the capacity.
    const std::vector<std::string> block = block_rows(files);
    auto capacity = static_cast<std::int32_t>(block.size());
    if (m.REACTION_F == 1) {
        for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
            if (supported(m, n, free_code)) ++capacity;
    }
    release_table(m);
    if (capacity == 0) return;
    create_table(m, capacity);

    SameTimeRows rows(m, files);
    for (const std::string& row : block) rows.read(row);
    if (rows.errors() > 0) stop_reading(files, texts().box, SEE_CHECK_LISTING_UPPER);

    if (m.REACTION_F == 1) rows.append_reaction_requests(free_code);
    for (std::int32_t i = 1; i <= m.NUMBER_SAME_TIME; ++i) {
        switch (m.SAME_TIME_KIND(i)) {
            case KIND_DISPLACEMENT:
                ++m.NUMBER_SAME_TIME_DISP;
                break;
            case KIND_REACTION:
                ++m.NUMBER_SAME_TIME_REACTION;
                break;
            default:
                ++m.NUMBER_SAME_TIME_FORCE;
                break;
        }
    }
}

}  // namespace ortelan
