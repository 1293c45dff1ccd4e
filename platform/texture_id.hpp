#pragma once

#include <cstdint>

namespace sky {

// A texture the render device holds; 0 means none, so a default id never draws.
struct TextureId {
    std::uint32_t value = 0;

    friend constexpr bool operator==(TextureId a, TextureId b) = default;
};

} // namespace sky
