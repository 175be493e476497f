#pragma once
// The casting positions of a model built in code, for the tests of what is
// built from them: the CastingPositionTable as the positions reader leaves it.
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace ortelan::test {

// A position of one girder: its name, its cross beam and the plan offset
// beyond it.
struct CastingPosition {
    std::int32_t girder;
    std::string name;
    std::int32_t sway;
    double offset;
};

// The table at NUMBER_GIRDER x the number of positions, each girder holding
// its positions in the order given.
inline void put_casting_positions(Model& m, const std::vector<CastingPosition>& positions) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    m.NUMBER_CASTING_POSITION = static_cast<std::int32_t>(positions.size());
    m.CAST_POS_COUNT.resize(ng);
    m.CAST_POS_NAME.resize(ng, m.NUMBER_CASTING_POSITION);
    m.CAST_POS_SWAY.resize(ng, m.NUMBER_CASTING_POSITION);
    m.CAST_POS_OFFSET.resize(ng, m.NUMBER_CASTING_POSITION);
    for (const CastingPosition& p : positions) {
        const std::int32_t k = ++m.CAST_POS_COUNT(p.girder);
        m.CAST_POS_NAME(p.girder, k) = p.name;
        m.CAST_POS_SWAY(p.girder, k) = p.sway;
        m.CAST_POS_OFFSET(p.girder, k) = p.offset;
    }
}

}  // namespace ortelan::test
