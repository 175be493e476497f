#pragma once
// One railway train as a [TRAIN] block describes it: its axles, how far it
// moves between two computed positions, the car counts of its formations,
// its one or two routes over the deck and the time histories asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/arrays.h"

namespace ortelan {

// Axles of one car at most.
inline constexpr std::int32_t MAX_TRAIN_AXLE = 100;
// Bytes of a train name (CP932).
inline constexpr std::size_t TRAIN_NAME_WIDTH = 20;

struct TrainDefinition {
    // CP932, trailing blanks removed, at most 20 bytes (cut on a character
    // boundary). A name beginning "K", "E", "M", "N" or "P" may select a
    // standard train.
    std::string TRAIN_NAME;
    std::int32_t AXLE_COUNT = 0;  // axles of one car, 1..MAX_TRAIN_AXLE when analysed
    // Axle i (1-based): the distance to the next axle (after a car's last
    // axle, to the first axle of the next car), and its load (kN).
    Vec<double> AXLE_SPACING = Vec<double>(MAX_TRAIN_AXLE);
    Vec<double> AXLE_LOAD = Vec<double>(MAX_TRAIN_AXLE);
    double TRAILING_LOAD_GAP = 0.0;  // m, last axle to the trailing uniform load
    double TRAILING_LOAD = 0.0;      // kN/m
    double MOVE_STEP = 0.001;        // m, never below 0.001
    bool STEP_FORWARD = true;        // false: the step was given negative
    double POSITION_OFFSET = 0.0;    // m, the second train's start behind the first
    std::int32_t CAR_COUNT_MIN = 1;
    std::int32_t CAR_COUNT_MAX = 20;
    // Minus a girder index, or plus a deck-line index; ROUTE_2 0 = none.
    std::int32_t ROUTE_1 = 0;
    std::int32_t ROUTE_2 = 0;
    // Time histories asked for: per element, and per node and kind (1
    // displacement, 2 reaction); 1 = wanted.
    Vec<std::int32_t> TIME_HISTORY_ELEMENT;  // [NUMBER_ELEMENT]
    Mat<std::int32_t> TIME_HISTORY_NODE;     // [NUMBER_NODE, 2]
    std::int32_t TIME_HISTORY_FORCE_WANTED = 0;
    std::int32_t TIME_HISTORY_DISPLACEMENT_WANTED = 0;
    std::int32_t TIME_HISTORY_REACTION_WANTED = 0;
};

// A train whose name begins with "E" or "K" (upper case): it runs as two
// cars followed by its trailing load.
inline bool is_locomotive_train(const TrainDefinition& t) {
    return !t.TRAIN_NAME.empty() && (t.TRAIN_NAME[0] == 'E' || t.TRAIN_NAME[0] == 'K');
}

}  // namespace ortelan
