#include "moving_loads/train_display.h"

namespace ortelan {

double prepare_train_window(const GraphicsState&, double, int) { return 0.0; }

void show_train_display_step(const TrainDisplayRun&, std::int32_t, int, std::string&) {}

void draw_train_run(bool, int, std::string_view, std::int32_t, const Vec<std::int32_t>&, std::int32_t, double,
                    std::int32_t, const Vec<double>&, double&, double, int, double, const Vec<double>&, bool) {}

}  // namespace ortelan
