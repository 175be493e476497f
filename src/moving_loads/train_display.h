#pragma once
// The picture of a train running over its route, redrawn at every progress
// refresh of the end-force pass of the train analysis: the route with its
// support marks, the train's cars and wheels, and a caption. The train's
// place follows the pass's percentage of elements done.
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/graphics_state.h"
#include "runtime/arrays.h"

namespace ortelan {

// Colours of the picture (0x00BBGGRR).
inline constexpr Rgb TRAIN_BLUE = 0xFF0000;
inline constexpr Rgb TRAIN_RED = 0x0000FF;
inline constexpr Rgb TRAIN_BLACK = 0x000000;

// Sets the window once per analysis (zoom 1.0, no pan, centre (0.5 R, 0),
// width 1.5 R, height 0) and returns the mark size: the larger of the
// window's width and height, divided by the text rows (none counts as one),
// divided by 5.0.
double prepare_train_window(const GraphicsState& gs, double route_length, int text_rows);

// What the display step needs for the whole analysis.
struct TrainDisplayRun {
    // The caption's and the directions' locomotive rules. A locomotive train
    // on two routes runs as any other train there: the caller passes false.
    bool locomotive = false;
    bool two_passes = false;  // layouts with two passes
    bool STEP_FORWARD = true;
    std::string TRAIN_NAME;  // CP932
    std::int32_t NUMBER_SWAY = 0;
    const Vec<std::int32_t>* SUPPORT_CROSS_BEAM_FLAG = nullptr;
    const Vec<double>* ROUTE_STATION_1 = nullptr;
    const Vec<double>* ROUTE_STATION_2 = nullptr;  // nullptr without a second route
    std::int32_t AXLE_COUNT = 0;
    const Vec<double>* AXLE_SPACING = nullptr;
    double CAR_LENGTH = 0.0;
    double mark_size = 0.0;
    // The input's text window: the progress line is sized by it and the
    // picture drawn in it.
    int window_unit = 0;
};

// One refresh: P is the pass's percentage of elements done, `progress_text`
// the progress line without its percentage (shown with the percentage of
// the picture, rewritten in place), then the picture of each route in plain
// write mode and a pause of 100 ms. With two passes the first half of the
// elements stands for pass 1 and the second half for pass 2.
void show_train_display_step(const TrainDisplayRun& run, std::int32_t cars, int percent, std::string& progress_text);

// One picture of one route in the text window `unit` (mode 1 one pass,
// -1 / -2 two passes, 2 the second route of a double track, drawn without
// clearing the window and without a caption); `x` is scratch and holds the
// x after the last wheel afterwards.
void draw_train_run(int unit, bool locomotive, int mode, std::string_view train_name, std::int32_t station_count,
                    const Vec<std::int32_t>& support_flags, std::int32_t cars, double car_length,
                    std::int32_t axle_count, const Vec<double>& axle_spacing, double& x, double route_height,
                    int percent, double mark_size, const Vec<double>& stations, bool direction);

}  // namespace ortelan
