#pragma once
// Card images of a card-image grid input built field by field at their
// columns, and a generated grid of straight girders. Shared by the tests and
// the benchmark of the conversion.
#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ortelan::test {

// One card: the keyword in columns 1-10 and fields placed at their columns.
class CardImage {
public:
    explicit CardImage(std::string_view keyword) : text_(keyword) {}

    // Text from column `first` on.
    CardImage& text(std::size_t first, std::string_view s) {
        if (text_.size() < first - 1 + s.size()) text_.resize(first - 1 + s.size(), ' ');
        text_.replace(first - 1, s.size(), s);
        return *this;
    }
    // An integer right-aligned in columns first..last.
    CardImage& integer(std::size_t first, std::size_t last, long long v) {
        return right(first, last, std::to_string(v));
    }
    // A real written with its decimal point, right-aligned in first..last:
    // `decimals` digits where they fit, else the shortest form.
    CardImage& real(std::size_t first, std::size_t last, double v, int decimals = 4) {
        const std::size_t width = last - first + 1;
        std::string s = fmt::format("{:.{}f}", v, decimals);
        while (s.size() > width && decimals > 1) s = fmt::format("{:.{}f}", v, --decimals);
        if (s.size() > width) s = fmt::format("{:.3E}", v);
        return right(first, last, s);
    }
    const std::string& str() const { return text_; }
    operator std::string() const { return text_; }  // NOLINT: a card is its text

private:
    CardImage& right(std::size_t first, std::size_t last, const std::string& s) {
        const std::size_t width = last - first + 1;
        return text(first, std::string(width > s.size() ? width - s.size() : 0, ' ') + s);
    }
    std::string text_;
};

inline std::string header_card(std::string_view unit = "SI") { return CardImage("BRIDGE").text(21, unit); }
inline std::string title_card(std::string_view title, bool two_sets = false) {
    CardImage c("TITLE     ");
    c.text(11, title);
    if (two_sets) c.text(45, "PRE");
    return c;
}
inline std::string control_card(int nodes, int members, int sways, int girders, int spans = 1) {
    return CardImage("CONTROL   ")
        .integer(11, 15, nodes)
        .integer(16, 20, members)
        .integer(21, 25, 0)
        .integer(26, 30, sways)
        .integer(31, 35, girders)
        .integer(36, 40, spans)
        .integer(41, 45, 0);
}
// A node; `support` tags it "S" with the support value sv.
inline std::string point_card(int nd, double x, double y, int girder, bool support = false, double sv = 0.0) {
    CardImage c("POINT     ");
    c.integer(11, 15, nd).real(21, 30, x).real(31, 40, y);
    if (support) c.text(46, "    S");
    if (girder != 0) c.integer(51, 55, girder);
    if (support) c.real(61, 70, sv);
    return c;
}
inline std::string member_card(int nd_i, int nd_j, double iy, double j, int girder, int r_i = 0, int r_j = 0,
                               int material = 0) {
    return CardImage("MEMBER    ")
        .integer(11, 15, nd_i)
        .integer(16, 20, nd_j)
        .real(21, 30, iy, 6)
        .real(31, 40, j, 6)
        .integer(41, 45, girder)
        .integer(46, 50, r_i)
        .integer(51, 55, r_j)
        .integer(56, 60, material);
}
inline std::string material_card(int material, double e, double g) {
    return CardImage("MATERIAL  ").integer(11, 15, material).real(21, 30, e).real(31, 40, g);
}
// Girder g's node numbers at cross beams 1-12 (13-24 with "CONT"); 0 leaves
// the entry.
inline std::string correct_card(int girder, bool cont, const std::vector<int>& nodes) {
    CardImage c("CORRECT   ");
    c.integer(11, 15, girder);
    if (cont) c.text(16, "CONT");
    for (std::size_t k = 0; k < nodes.size() && k < 12; ++k) c.integer(21 + 5 * k, 25 + 5 * k, nodes[k]);
    return c;
}
inline std::string grid2_card() { return CardImage("     GRID-2"); }
inline std::string end_card() { return "END"; }

// A grid of straight parallel girders: girder g at Y = spacing·(girders - g),
// cross beam s at X = length·(s - 1), node 100·s + g. The end cross beams and
// the piers are supports of every girder. One girder may branch off its left
// neighbour: it has no nodes of its own up to cross beam `branch_until` and
// starts there from its neighbour's node.
struct GridDeckShape {
    int girders = 2;
    int sways = 5;
    double spacing = 3.0;
    double length = 10.0;
    std::vector<int> piers;
    int branch_girder = 0;  // 0: none; else 2..girders
    int branch_until = 0;
    bool line_cards = false;  // "CANT-L    ", "WIDE      ", "CENTER    " over every cross beam
};

inline GridDeckShape grid_shape(int girders, int sways, std::vector<int> piers = {}) {
    GridDeckShape d;
    d.girders = girders;
    d.sways = sways;
    d.piers = std::move(piers);
    return d;
}

inline std::vector<std::string> grid_deck_cards(const GridDeckShape& d) {
    const auto own = [&](int g, int s) { return g != d.branch_girder || s > d.branch_until; };
    const auto node = [&](int g, int s) { return own(g, s) ? 100 * s + g : 100 * s + g - 1; };
    std::vector<std::string> points, members;
    for (int s = 1; s <= d.sways; ++s) {
        const bool support = s == 1 || s == d.sways || std::find(d.piers.begin(), d.piers.end(), s) != d.piers.end();
        for (int g = 1; g <= d.girders; ++g)
            if (own(g, s))
                points.push_back(point_card(100 * s + g, d.length * (s - 1), d.spacing * (d.girders - g), g, support));
    }
    for (int g = 1; g <= d.girders; ++g)
        for (int s = 1; s < d.sways; ++s)
            if (own(g, s + 1)) members.push_back(member_card(node(g, s), node(g, s + 1), 0.01, 0.001, g));
    for (int s = 1; s <= d.sways; ++s) {
        int left = 1;
        for (int g = 2; g <= d.girders; ++g) {
            if (!own(g, s)) continue;
            members.push_back(member_card(node(left, s), node(g, s), 0.005, 0.001, 0));
            left = g;
        }
    }
    std::vector<std::string> cards = {control_card(static_cast<int>(points.size()), static_cast<int>(members.size()),
                                                   d.sways, d.girders, static_cast<int>(d.piers.size()) + 1)};
    cards.insert(cards.end(), points.begin(), points.end());
    cards.insert(cards.end(), members.begin(), members.end());
    if (d.line_cards) {
        cards.push_back(
            CardImage("CANT-L    ").integer(11, 15, 1).integer(16, 20, d.sways).real(21, 30, 1.0).real(31, 40, 1.0));
        cards.push_back(
            CardImage("WIDE      ").integer(11, 15, 1).integer(16, 20, d.sways).real(21, 30, 0.5).real(31, 40, 0.5));
        cards.push_back(CardImage("CENTER    ").integer(11, 15, 1).integer(16, 20, d.sways).real(21, 30, 2.0));
    }
    return cards;
}

// A whole single-set file: header, title, the cards and "END".
inline std::vector<std::string> single_set_file(const std::vector<std::string>& cards, std::string_view unit = "SI") {
    std::vector<std::string> lines = {header_card(unit), title_card("GENERATED GRID")};
    lines.insert(lines.end(), cards.begin(), cards.end());
    lines.push_back(end_card());
    return lines;
}

}  // namespace ortelan::test
