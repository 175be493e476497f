#pragma once
// Which work-file members a loading step reads and writes. The driver fills
// one before each step and hands it over; the members are named by their
// number in the WorkFileSet (WF_Z2D ...), never by a stream of their own.
#include <cstdint>

namespace ortelan {

struct InfluenceChannel {
    int RESULT_CHANNEL_UNIT = 0;               // the case-result member written (WF_Z3D, WF_Z3R or WF_Z3F)
    int INFLUENCE_CHANNEL_UNIT = 0;            // the influence-line member read (WF_Z2D, WF_Z2R or WF_Z2F)
    int LISTING_CHANNEL_UNIT = 0;              // the listing written to (WF_OUT), 0 none
    std::int32_t CHANNEL_COMPONENT_COUNT = 0;  // values per entity and case: 6 or 12
};

}  // namespace ortelan
