#pragma once

namespace sky::test {

// Where the build put the game and its content, and where the sources are. Only
// test_paths.cpp is compiled with these paths, so every other test object is the same in any
// checkout and comes from the compiler cache.
const char* skyvaleBinary();
// The content tools the build runs on the sources under assets/.
const char* makeArtBinary();
const char* makeSoundsBinary();
const char* compactJsonBinary();
const char* sourceDir();
// The whole font the build ships a subset of.
const char* sourceFontFile();
const char* assetDir();

} // namespace sky::test
