# Run by ctest: compiles PROBE with the game's include path (the response file INCLUDES) and
# checks that it is refused by the wall (EXPECT=refused, the error carries MARK) or compiles.
execute_process(COMMAND ${COMPILER} ${STANDARD} @${INCLUDES} -fsyntax-only ${PROBE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(FIND "${output}" "${MARK}" marked)
if(EXPECT STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "${PROBE} compiled: the header reaches the game's code")
    elseif(marked EQUAL -1)
        message(FATAL_ERROR "${PROBE} failed, but not at the wall:\n${output}")
    endif()
elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROBE} should compile:\n${output}")
endif()
