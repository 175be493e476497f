#pragma once
// Files that belong beside an input: the alignment file, the before-composite
// input and its results. Users name them in any case, so a companion is found
// without regard to ASCII case when the exact name is absent.
#include <filesystem>
#include <string>
#include <string_view>

namespace ortelan {

// The file `name` in `folder`: the exact name when it exists, else the one
// entry of the folder whose name equals it without regard to ASCII case;
// the exact path when neither exists.
std::filesystem::path find_companion_file(const std::filesystem::path& folder, const std::string& name);

// The before-composite name given in an input reduced to a file name beside
// the input: its last path component (either separator); empty when that is
// empty, "." or "..".
std::string companion_file_name(std::string_view given);

}  // namespace ortelan
