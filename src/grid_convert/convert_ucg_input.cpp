// The conversion of one data set of a card-image grid input: the cards are
// read once, then taken in passes over the set, because later cards need
// the counts and tables of earlier kinds: options, materials and deck-line
// existence; counts and grid-node corrections; nodes; members; deck lines
// and loads. Every check that stops comes before anything is written.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "grid_convert/ucg_cards.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_convert/ucg_conversion_files.h"
#include "grid_convert/ucg_grid.h"
#include "grid_input/build_grid_load_cases.h"
#include "model/input_stop.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Cards this conversion cannot turn into a model.
constexpr std::array<std::string_view, 6> REFUSED_KEYWORDS = {"D-PIER", "L_LOAD", "T_LOAD",
                                                              "M_TT43", "S_TT43", "IMPACT"};

[[noreturn]] void refuse_card(WorkFileSet& files, std::string_view card) {
    TextFile& chk = files.chk();
    chk.write_line(std::string(44, ' '));
    chk.write_line(ucg_card_lead() + fit_to_width(card, 20));
    stop_with_box_only(files, ucg_refusal_text(), ucg_listing_caption(),
                       "the card-image input holds a card that cannot be converted: " + from_cp932(trim_right(card)));
}

// "MATERIAL  ": material m (from 0) is table row m + 1, its Poisson's ratio
// from the shear modulus.
void read_material_card(Model& m, WorkFileSet& files, const UcgConversion& state, std::string_view card) {
    const std::int32_t material = ucg_integer_field(files, card, 11, 15);
    const double e = ucg_f10_field(files, card, 21) * state.u;
    const double g = ucg_f10_field(files, card, 31) * state.u;
    if (material < 0 || material > m.MAX_MATERIAL - 1)
        stop_on_card_error(files, card, fmt::format("Material {} is outside 0..{}.", material, m.MAX_MATERIAL - 1));
    if (!(g > 0.0))
        stop_on_card_error(files, card, fmt::format("Material {}: the shear modulus G must be above 0.", material));
    if (material == 0)
        write_card_warning(files, card,
                           "Material 0 stays steel with E 2.0E8 and Poisson's ratio 0.3: this card does not change "
                           "it.");
    m.NUMBER_MATERIAL = std::max(m.NUMBER_MATERIAL, material + 1);
    m.MATERIAL_E(material + 1) = e;
    m.MATERIAL_NU(material + 1) = e / (2.0 * g) - 1.0;
}

// Pass 1: refused cards, "P-REPLACE ", materials, and what the deck lines
// and loads count beforehand.
void read_pass_1(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state) {
    for (std::size_t i = cards.pass1_begin; i < cards.set_end; ++i) {
        const std::string& card = cards.records[i];
        for (std::string_view keyword : REFUSED_KEYWORDS)
            if (card_keyword_is(card, 1, keyword)) refuse_card(files, card);
        if (card_keyword_is(card, 1, "P-REPLACE ")) state.p_replace = true;
        if (card_keyword_is(card, 1, "MATERIAL  ")) read_material_card(m, files, state, card);
        note_ucg_line_card(files, state, card);
        note_ucg_load_card(files, state, card);
    }
    name_ucg_deck_lines(m, state);
}

// Pass 5, in file order: the deck lines, then the load cards.
void read_pass_5(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state) {
    start_ucg_deck_lines(m, state);
    for (std::size_t i = cards.set_begin; i < cards.set_end; ++i) {
        const std::string& card = cards.records[i];
        if (!apply_ucg_line_card(m, files, state, card)) apply_ucg_load_card(m, files, state, card);
    }
    check_ucg_deck_lines(m, files, state);
    finish_ucg_deck_loads(m, files, state);
}

}  // namespace

void convert_ucg_input(Model& m, WorkFileSet& files, const UcgInputNames& names) {
    UcgCards cards;
    UcgConversion state;
    // A second data set runs on the tables the first one left: what its
    // cards may leave unset starts empty.
    start_ucg_deck_loads(m, state);
    m.NUMBER_MATERIAL = 1;
    m.MATERIAL_E.fill(0.0);
    m.MATERIAL_NU.fill(0.0);
    m.SWAY_NAME.fill(Name20());
    m.SWAY_CROSS_INDEX.fill(0);

    check_ucg_header_line(files, names);
    read_ucg_cards(files, cards);
    locate_ucg_data_set(m, files, cards, state);
    read_pass_1(m, files, cards, state);
    set_ucg_point_range(cards, state);

    UcgGridWork work;
    read_ucg_control_cards(m, files, cards, work);
    read_ucg_point_cards(m, files, cards, state, work);
    read_ucg_member_cards(m, files, cards, state, work);
    repair_ucg_branch_girders(m, work);
    check_ucg_missing_nodes(m, files);
    read_pass_5(m, files, cards, state);
    check_ucg_counts_and_node_use(m, files, state, work);
    name_ucg_grid(m, files, state, work);
    list_ucg_orders(m, files);
    set_ucg_slopes_and_stations(m);

    // The hand-over: the generated model and the export, then the named load
    // cases. The after-composite set's before-composite run is this input's
    // own first pass.
    write_ucg_conversion_files(m, files, cards, names);
    m.IMPACT_SPAN_LENGTH.fill(0.0);
    m.FILENAME_BEFORE = names.INPUT_STEM;
    m.FILENAME_BEFORE_GIVEN.clear();
    build_grid_load_cases(m, files, files.binary(WF_Z1D),
                          GridLoadCaseSource{names.INPUT_BASE_NAME, names.INPUT_STEM, names.INPUT_STEM, "",
                                             m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE});
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) m.ELEMENT_IMPACT_GROUP(e) = 1;

    // A plane grid whose girders own the stations of all their grid points.
    m.MODEL_3D = false;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) m.GIRDER_STATION_MAP(g, s) = g;
}

}  // namespace ortelan
