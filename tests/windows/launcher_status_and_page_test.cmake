# Usage: cmake -D LAUNCHER=<.cmd> [-D EMULATOR=<command that runs Windows programs here>]
#              -P launcher_status_and_page_test.cmake
# `cmd /c LAUNCHER cmd /c exit 3` must end with status 3, in this console's code page before and
# after, which the log shows. The pages must be the same where there is a console to have a page.
# Without one (a CI step may have none; Wine then says 0) the log says so. The path must have no
# spaces, for cmd's sake.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/windows_paths.cmake)

if(NOT LAUNCHER)
    message(FATAL_ERROR "LAUNCHER is not set; usage: cmake -D LAUNCHER=<.cmd> "
                        "[-D EMULATOR=<command>] -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()

# code_page(OUT): the number at the end of chcp's answer, in whatever language, or nothing.
function(code_page out)
    execute_process(COMMAND ${EMULATOR} cmd /c chcp
        INPUT_FILE ${null_device}
        OUTPUT_VARIABLE answer
        ERROR_VARIABLE answer)
    string(STRIP "${answer}" answer)
    message(STATUS "chcp: ${answer}")
    set(${out} "" PARENT_SCOPE)
    if(answer MATCHES "([0-9]+)[. ]*$")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
endfunction()

windows_path(launcher "${LAUNCHER}")
code_page(before)
execute_process(COMMAND ${EMULATOR} cmd /c "${launcher}" cmd /c exit 3
    INPUT_FILE ${null_device}
    RESULT_VARIABLE status)
code_page(after)
message(STATUS "code page before: ${before}, after: ${after}")
if(NOT status EQUAL 3)
    message(FATAL_ERROR "status ${status}, not 3, from: ${launcher} cmd /c exit 3")
endif()
if(before STREQUAL "" OR before STREQUAL "0")
    message(STATUS "no console here, so no code page to give back: not checked")
elseif(NOT after STREQUAL before)
    message(FATAL_ERROR "the console was in code page ${before} and is in ${after} after the "
                        "launcher")
else()
    message(STATUS "the console has its code page ${before} back")
endif()
message(STATUS "${launcher} cmd /c exit 3: status 3")
