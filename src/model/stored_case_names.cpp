/*
 * Reads title, header, count and names strictly in stored order; title and header are read only to
 * move past them.
 */
#include "model/stored_case_names.h"

#include <array>
#include <string>

namespace ortelan {

namespace {
constexpr std::size_t STORE_TITLE_WIDTH = 256;
constexpr std::size_t STORE_HEADER_INTEGERS = 9;
constexpr std::size_t STORED_NAME_WIDTH = 20;
}  // namespace

bool read_stored_case_names(BinaryFile& store, std::int32_t max_count, std::vector<Name20>& names) {
    names.clear();
    std::string title;
    std::array<std::int32_t, STORE_HEADER_INTEGERS> header{};
    std::int32_t n = 0;
    // The count is checked before it sizes the reserve. With max_count 10, a count of 11 returns
    // false with `names` empty.
    if (!store.read_text(title, STORE_TITLE_WIDTH) || !store.read_i32s(header.data(), header.size()) ||
        !store.read_i32(n) || n < 0 || n > max_count)
        return false;
    names.reserve(static_cast<std::size_t>(n));
    std::string name;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!store.read_text(name, STORED_NAME_WIDTH)) return false;
        names.emplace_back(name);
    }
    return true;
}

}  // namespace ortelan
