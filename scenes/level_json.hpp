#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace sky {

// The JSON of a level file or of the level list. LevelError naming the file when it is too big or
// not JSON, and the field, when a number in it is too big even for a double.
nlohmann::json parseLevelJson(std::string_view text, std::string_view fileName);

} // namespace sky
