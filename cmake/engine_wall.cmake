# The engine wall: only platform/ sees SDL2, Box2D and SQLite. platform/ links them privately, so
# SDL2's own folder never reaches a target built on it; but Box2D's and SQLite's headers, and
# SDL2's reached as "SDL2/...", sit on the compiler's default path. A target behind the wall
# finds a stand-in for each of those first, and the stand-in stops the compile.
set(SKYVALE_WALL_DIR ${CMAKE_BINARY_DIR}/engine_wall)
set(SKYVALE_WALL_MARK "engine wall")

# A stand-in for every header matching `pattern` under each include folder of `target`, or
# under the folder above each one (`ABOVE`) for headers reached through their folder's name.
function(skyvale_wall_off target pattern)
    cmake_parse_arguments(PARSE_ARGV 2 WALL "ABOVE" "" "")
    get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(folder ${folders})
        if(WALL_ABOVE)
            get_filename_component(folder ${folder} DIRECTORY)
        endif()
        file(GLOB headers RELATIVE ${folder} ${folder}/${pattern})
        foreach(header ${headers})
            file(CONFIGURE OUTPUT ${SKYVALE_WALL_DIR}/${header} CONTENT
                "#error \"${SKYVALE_WALL_MARK}: <${header}> is for platform/ only; use its types\"\n"
                @ONLY)
        endforeach()
    endforeach()
endfunction()

foreach(sdl SDL2::SDL2 SDL2_mixer::SDL2_mixer SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
    skyvale_wall_off(${sdl} "SDL2/*.h" ABOVE)
endforeach()
skyvale_wall_off(box2d::box2d "box2d/*.h")
skyvale_wall_off(SQLite::SQLite3 "sqlite3*.h")

# Puts `target`'s own sources behind the wall; what links it is not affected.
function(skyvale_behind_engine_wall target)
    target_include_directories(${target} BEFORE PRIVATE ${SKYVALE_WALL_DIR})
endfunction()

# Tests that compile a one-line source with the include path of the game's own sources.
set(SKYVALE_WALL_PROBES ${CMAKE_BINARY_DIR}/engine_wall_probes)
file(GENERATE OUTPUT ${SKYVALE_WALL_PROBES}/game_includes.rsp CONTENT
    "\"-I$<JOIN:$<TARGET_PROPERTY:skyvale_game,INCLUDE_DIRECTORIES>,\"\n\"-I>\"\n")

# A test that `header` is `refused` there (by a stand-in, or because it is not on that path at
# all) or `compiles`.
function(skyvale_wall_probe name header expect)
    set(probe ${SKYVALE_WALL_PROBES}/${name}.cpp)
    file(CONFIGURE OUTPUT ${probe} CONTENT [[
#if __has_include(@header@)
#include @header@
#else
#error "@SKYVALE_WALL_MARK@: @header@ is not on the game include path"
#endif
]] @ONLY)
    add_test(NAME EngineWall.${name}
        COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
            -DSTANDARD=${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION}
            -DINCLUDES=${SKYVALE_WALL_PROBES}/game_includes.rsp -DPROBE=${probe}
            -DEXPECT=${expect} "-DMARK=${SKYVALE_WALL_MARK}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/engine_wall_probe.cmake)
endfunction()
