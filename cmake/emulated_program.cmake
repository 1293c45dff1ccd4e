# A cross build's programs run under the emulator, also those the tests start themselves (the game,
# the content tools): each gets a script that runs it there. The script execs the emulator, so the
# pid a test holds is the program's, and its signals reach it.
function(skyvale_program_path target out_var)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(${out_var} $<TARGET_FILE:${target}> PARENT_SCOPE)
        return()
    endif()
    set(script ${CMAKE_BINARY_DIR}/emulated/${target})
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    file(GENERATE OUTPUT ${script}
        CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
    set(${out_var} ${script} PARENT_SCOPE)
endfunction()
