#include "moving_loads/train_display.h"

#include <algorithm>

#include "graphics/view_geometry.h"
#include "model/progress.h"
#include "platform/platform.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Height of the first and of the second route's line in the picture.
constexpr double ROUTE_1_HEIGHT = 4.0;
constexpr double ROUTE_2_HEIGHT = -2.0;
constexpr int DISPLAY_PAUSE_MS = 100;

struct CaptionTexts {
    std::string load = to_cp932("荷重  ( ");
    std::string formation = to_cp932(" 両編成の場合)");
    std::string start_to_end = to_cp932("起点から終点まで方向の場合)");
    std::string end_to_start = to_cp932("終点から起点まで方向の場合)");
    std::string cars = to_cp932(" 両編成　");
    std::string same = to_cp932("同");
    std::string opposite = to_cp932("異");
    std::string direction = to_cp932("方向の場合)");
};

const CaptionTexts& caption_texts() {
    static const CaptionTexts t;
    return t;
}

// Lines and graphic text in one colour.
void set_colours(Platform& p, int unit, Rgb c) {
    p.set_colour(unit, c);
    p.set_text_colour(unit, c);
}

void circle(Platform& p, int unit, Fill fill, double x, double y, double r) {
    p.ellipse(unit, fill, x - r, y - r, x + r, y + r);
}

// The caption over the first route: the name and the formation in blue,
// the car count and the same / opposite word in red.
void draw_caption(Platform& p, int unit, bool locomotive, int mode, std::string_view train_name, std::int32_t cars,
                  double route_length, double route_height, double size) {
    const CaptionTexts& t = caption_texts();
    const std::string_view name = trim_right(train_name);
    const int columns = static_cast<int>(0.5 * static_cast<double>(name.size()) + 10.0);
    set_colours(p, unit, TRAIN_BLUE);
    p.move_to(unit, 0.5 * route_length - 1.5 * size * columns, route_height + 7.0);
    p.draw_text(unit, std::string(name) + t.load);
    if (locomotive) {
        // One route, two passes: the caption names the travel direction.
        if (mode == -1) p.draw_text(unit, t.start_to_end);
        if (mode == -2) p.draw_text(unit, t.end_to_start);
        return;
    }
    set_colours(p, unit, TRAIN_RED);
    p.draw_text(unit, std::to_string(cars));
    set_colours(p, unit, TRAIN_BLUE);
    if (mode == 1) {
        p.draw_text(unit, t.formation);
        return;
    }
    p.draw_text(unit, t.cars);
    set_colours(p, unit, TRAIN_RED);
    p.draw_text(unit, mode == -1 ? t.same : t.opposite);
    set_colours(p, unit, TRAIN_BLUE);
    p.draw_text(unit, t.direction);
}

}  // namespace

double prepare_train_window(const GraphicsState& gs, double route_length, int text_rows) {
    const ViewWindow w = set_view_window(gs, 1.0, 0.5 * route_length, 0.0, 0.0, 0.0, 1.5 * route_length, 0.0);
    const double larger = std::max(w.x2 - w.x1, w.y2 - w.y1);
    return larger / std::max(text_rows, 1) / 5.0;
}

void show_train_display_step(const TrainDisplayRun& run, std::int32_t cars, int percent, std::string& progress_text) {
    // The shown percentage, the mode and both trains' travel directions.
    int shown = percent;
    int mode = 1;
    bool direction_1 = run.STEP_FORWARD;
    bool direction_2 = run.STEP_FORWARD;
    if (run.two_passes) {
        if (2 * percent <= 100) {
            // Pass 1: both trains in the step's direction.
            shown = 2 * percent;
            mode = run.locomotive && !run.STEP_FORWARD ? -2 : -1;
        } else {
            // Pass 2: the second train reversed; a locomotive train turns back.
            shown = 2 * percent - 100;
            direction_2 = !run.STEP_FORWARD;
            if (run.locomotive) {
                direction_1 = !run.STEP_FORWARD;
                mode = run.STEP_FORWARD ? -2 : -1;
            } else {
                mode = -2;
            }
        }
    }

    Platform& p = platform();
    const int unit = run.window_unit;
    show_status_progress(unit, shown, progress_text);
    p.set_write_mode(unit, WriteMode::Plain);
    double x = 0.0;
    draw_train_run(unit, run.locomotive, mode, run.TRAIN_NAME, run.NUMBER_SWAY, *run.SUPPORT_CROSS_BEAM_FLAG, cars,
                   run.CAR_LENGTH, run.AXLE_COUNT, *run.AXLE_SPACING, x, ROUTE_1_HEIGHT, shown, run.mark_size,
                   *run.ROUTE_STATION_1, direction_1);
    if (run.ROUTE_STATION_2 != nullptr)
        draw_train_run(unit, run.locomotive, 2, run.TRAIN_NAME, run.NUMBER_SWAY, *run.SUPPORT_CROSS_BEAM_FLAG, cars,
                       run.CAR_LENGTH, run.AXLE_COUNT, *run.AXLE_SPACING, x, ROUTE_2_HEIGHT, shown, run.mark_size,
                       *run.ROUTE_STATION_2, direction_2);
    p.sleep_ms(DISPLAY_PAUSE_MS);
}

void draw_train_run(int unit, bool locomotive, int mode, std::string_view train_name, std::int32_t station_count,
                    const Vec<std::int32_t>& support_flags, std::int32_t cars, double car_length,
                    std::int32_t axle_count, const Vec<double>& axle_spacing, double& x, double route_height,
                    int percent, double mark_size, const Vec<double>& stations, bool direction) {
    Platform& p = platform();
    const double R = stations(station_count);
    const double y = route_height;
    const double size = mark_size;

    if (mode < 2) {
        p.clear_window(unit);
        draw_caption(p, unit, locomotive, mode, train_name, cars, R, y, size);
    }

    // The axis, beyond both ends of the route.
    set_colours(p, unit, TRAIN_BLACK);
    p.set_line_style(unit, LINE_DASHED);
    p.move_to(unit, -R, y);
    p.line_to(unit, 2.0 * R, y);

    // The route through every cross beam, a triangle under each support.
    set_colours(p, unit, TRAIN_BLUE);
    p.set_line_style(unit, LINE_SOLID);
    p.move_to(unit, 0.0, y);
    for (std::int32_t i = 1; i <= station_count; ++i) p.line_to(unit, stations(i), y);
    for (std::int32_t i = 1; i <= station_count; ++i) {
        if (support_flags(i) <= 0) continue;
        const double xi = stations(i);
        p.move_to(unit, xi, y);
        p.line_to(unit, xi - size, y - 1.8 * size);
        p.line_to(unit, xi + size, y - 1.8 * size);
        p.line_to(unit, xi, y);
    }

    // The train: at 0 % its front stands at the start of its travel, at
    // 100 % its last car has left the route at the far end.
    const double travel = cars * car_length + R;
    const double moved = static_cast<double>(percent) * travel / 100.0;
    const double s = direction ? 1.0 : -1.0;
    const double front = direction ? moved : R - moved;
    for (std::int32_t k = 1; k <= cars; ++k) {
        const double xk = front - s * (k - 1) * car_length;
        p.rectangle(unit, Fill::Outline, xk, y + 1.0, xk - s * (car_length - size), y + 3.5);
        x = xk - s * 0.5 * axle_spacing(axle_count);
        for (std::int32_t i = 1; i <= axle_count; ++i) {
            circle(p, unit, Fill::Outline, x, y + 0.5, 0.5);
            circle(p, unit, Fill::Filled, x, y + 0.5, 0.25);
            x -= s * axle_spacing(i);
        }
    }
}

}  // namespace ortelan
