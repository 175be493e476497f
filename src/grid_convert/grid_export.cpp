#include "grid_convert/grid_export.h"

namespace ortelan {

std::filesystem::path grid_export_path(const std::filesystem::path& results_folder, std::string_view, std::int32_t) {
    return results_folder;
}
void open_grid_export(WorkFileSet&, TextFile&, const std::filesystem::path&) {}
void write_grid_export_head(Model&, TextFile&, std::string_view) {}
void write_grid_export_tail(Model&, TextFile&) {}
void close_grid_export(WorkFileSet&, TextFile&, const std::filesystem::path&) {}

}  // namespace ortelan
