/*
 * Converts one fixed text to CP932 on first use and keeps it.
 */
#include "model/grid_common.h"

namespace ortelan {

const std::string& automatic_line_name() {
    static const std::string name = to_cp932("自動");
    return name;
}

}  // namespace ortelan
