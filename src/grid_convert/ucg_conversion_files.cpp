#include "grid_convert/ucg_conversion_files.h"

#include <string>
#include <vector>

#include "grid_convert/grid_export.h"
#include "grid_convert/grid_export_loads.h"
#include "grid_convert/ucg_model_text.h"
#include "model/lookup.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

struct Texts {
    std::string no_number = to_cp932("SINK-P カード: 数値のない欄があります");
    std::string support_below_one = to_cp932("SINK-P カード: 支点番号は 1 以上です");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The "SINK-P    " cards of this data set, in file order, over the set's
// own cards (after its title card, up to its "END" card or the end of the
// file). Read before anything is written, so that a card that cannot be read
// leaves no file behind that looks complete.
std::vector<UcgSettlementCard> read_settlement_cards(const Model& m, WorkFileSet& files, const UcgCards& cards) {
    std::vector<UcgSettlementCard> found;
    for (std::size_t i = cards.set_begin; i < cards.set_end && i < cards.records.size(); ++i) {
        const std::string& card = cards.records[i];
        if (!card_keyword_is(card, 1, "SINK-P    ")) continue;
        const auto case_number = read_card_integer(card, 11, 15);
        const auto support = read_card_integer(card, 16, 20);
        const auto settlement = read_card_integer(card, 21, 25);
        if (!case_number || !support || !settlement) stop_on_card_error(files, card, texts().no_number);
        if (*support < 1) stop_on_card_error(files, card, texts().support_below_one);
        // A support beyond the last pier is the bridge's far end.
        const std::int32_t sway = *support > m.NUMBER_SPAN ? m.NUMBER_SWAY : m.SPAN_SWAY(*support, 1);
        found.push_back({*case_number, *support, *settlement, sway});
    }
    return found;
}

// 1 for the girder and cross-beam elements of the grid, 0 for the others.
void mark_grid_elements(Model& m) {
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) m.ELEMENT_GRID_KIND(e) = 0;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s)
            if (const std::int32_t e = m.GIRDER_ELEMENT(g, s); e > 0) m.ELEMENT_GRID_KIND(e) = 1;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            if (const std::int32_t e = m.SWAY_ELEMENT(g, s); e > 0) m.ELEMENT_GRID_KIND(e) = 1;
}

}  // namespace

void write_ucg_conversion_files(Model& m, WorkFileSet& files, const UcgCards& cards, const UcgInputNames& names) {
    const std::vector<UcgSettlementCard> settlements = read_settlement_cards(m, files, cards);

    TextFile& zuc = files.text(WF_ZUC);
    const IntegerIndex node_index(m.NUMBER_NODE, m.NODE_NUMBER);
    write_ucg_model_text(zuc, m, node_index);
    mark_grid_elements(m);

    const std::filesystem::path export_path =
        grid_export_path(files.RESULTS_FOLDER, names.INPUT_BASE_NAME, m.GIRDER_TYPE);
    TextFile exported;
    open_grid_export(files, exported, export_path);
    write_grid_export_head(m, exported, names.INPUT_BASE_NAME);
    write_grid_export_loads(m, exported);
    write_grid_export_tail(m, exported, node_index);

    // The settlement block goes into both files alike.
    for (const std::string& line : ucg_settlement_lines(m, settlements)) {
        zuc.write_line(line);
        exported.write_line(line);
    }
    close_grid_export(files, exported, export_path);

    // The general-model reading that follows sets the codes again from the
    // .ZUC's [BOUNDARY] block.
    for (std::int32_t k = 1; k <= 6 * m.NUMBER_NODE; ++k) m.BOUNDARY_CODE(k) = 0;
}

}  // namespace ortelan
