#pragma once
// The two-span plane grid of examples/two_span_grid.ucg as a file of two data
// sets: the first, marked "PRE" on its title card, is the before-composite
// set; the second, after its "GRID-2" card, takes the first set's nodes
// ("P-REPLACE ") and gives the girders twice the bending stiffness (Iy 0.02).
// Both sets carry the deck lines and the two settlement cards.
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace ortelan::test {

inline std::vector<std::string> two_span_grid_cards() {
    std::vector<std::string> cards;
    for (std::string& line : split_at(
             read_file_bytes(std::filesystem::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_grid.ucg"), "\r\n"))
        if (!line.empty()) cards.push_back(line);
    return cards;
}

// The two-set file; `second_set_extra` cards go in after the second set's
// CONTROL card.
inline std::string two_set_card_image(const std::vector<std::string>& second_set_extra = {}) {
    const std::vector<std::string> cards = two_span_grid_cards();
    std::string file;
    auto add = [&file](const std::string& card) { file += card + "\r\n"; };
    for (std::string card : cards) {
        if (card.rfind("TITLE", 0) == 0) {
            card.resize(44, ' ');
            card += "PRE";
        }
        add(card);
    }
    add("     GRID-2");
    add("TITLE     AFTER COMPOSITE");
    for (const std::string& card : cards)
        if (card.rfind("CONTROL", 0) == 0) add(card);
    for (const std::string& card : second_set_extra) add(card);
    add("P-REPLACE ");
    for (std::string card : cards) {
        const std::string key = card.substr(0, 6);
        if (key == "MEMBER" && card.substr(40, 5) != "    0") card.replace(20, 10, "  0.020000");
        if (key == "MEMBER" || key == "CANT-L" || key == "WIDE  " || key == "CENTER" || key == "SINK-P") add(card);
    }
    add("END");
    return file;
}

}  // namespace ortelan::test
