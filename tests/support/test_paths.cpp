#include "support/test_paths.hpp"

namespace sky::test {

const char* skyvaleBinary() {
    return SKYVALE_BINARY;
}
const char* sourceDir() {
    return SKYVALE_SOURCE_DIR;
}
const char* assetDir() {
    return SKYVALE_ASSET_DIR;
}

} // namespace sky::test
