#pragma once
// The general model text that a card-image conversion writes (.ZUC): the
// banner and [MATERIAL], [COORDINATE], [ELEMENT], [TYPE], [SECTION],
// [BOUNDARY] and [GRID_COOR], each in its own fixed-column layout; and the
// settlement cases of the card input as the [GRID_TINNKA] block. Widths count
// CP932 bytes; every line ends in CR LF (TextFile).
#include <cstdint>
#include <string>
#include <vector>

#include "model/lookup.h"
#include "model/model.h"
#include "runtime/workfile.h"

namespace ortelan {

// Names every element 1..NUMBER_ELEMENT after its end nodes, "<node I>&<node
// J>" cut to 20 bytes, and gives its section the same name. A node number no
// node carries keeps the name the previous element found at that end (blank
// before the first).
void name_ucg_elements(Model& m, const IntegerIndex& node_index);

// Whether node n is a rigid support of the card-image grid: its vertical
// entry in BOUNDARY_CODE holds -1.
bool is_ucg_rigid_support(const Model& m, std::int32_t n);

// The directions a rigid support node n holds: those on the first cross beam
// hold the bridge along and across, the others across only.
const std::string& ucg_support_condition(const Model& m, std::int32_t n);

// The .ZUC blocks from the banner to [GRID_COOR] and the blank line after it.
// Names the elements (all of them before the first [ELEMENT] row) and sets
// MATERIAL_NAME(1) to "STEEL".
void write_ucg_model_text(TextFile& out, Model& m, const IntegerIndex& node_index);

// One "SINK-P    " card: case c, support p, settlement v (mm, downwards),
// and the cross beam whose supports settle.
struct UcgSettlementCard {
    std::int32_t case_number = 0;
    std::int32_t support = 0;
    std::int32_t settlement_mm = 0;
    std::int32_t sway = 0;
};

// The lines of the [GRID_TINNKA] block for the cards in their order: a
// blank line, the header, per card one row for every rigid support node on
// the card's cross beam, and the end line. Nothing at all without a card.
std::vector<std::string> ucg_settlement_lines(const Model& m, const std::vector<UcgSettlementCard>& cards);

}  // namespace ortelan
