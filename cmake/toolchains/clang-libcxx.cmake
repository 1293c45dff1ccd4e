# Android's compiler and C++ library on the desktop: Debian's clang with LLVM's libc++. Every C++
# library the build links must be built with it too (scripts/build-deps makes GoogleTest and Box2D).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
