/*
 * Returns the paths the build supplies as macros. Leaving out a macro stops this source from
 * compiling, and no function checks that its path exists.
 */
#include "support/test_paths.hpp"

namespace sky::test {

const char* skyvaleBinary() {
    return SKYVALE_BINARY;
}
const char* makeArtBinary() {
    return SKYVALE_MAKE_ART;
}
const char* makeSoundsBinary() {
    return SKYVALE_MAKE_SOUNDS;
}
const char* compactJsonBinary() {
    return SKYVALE_COMPACT_JSON;
}
const char* sourceDir() {
    return SKYVALE_SOURCE_DIR;
}
const char* sourceFontFile() {
    return SKYVALE_SOURCE_FONT;
}
const char* assetDir() {
    return SKYVALE_ASSET_DIR;
}

} // namespace sky::test
