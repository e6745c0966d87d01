# Usage: cmake -D PROGRAM=<.exe> -D EXPECTED=<golden file> -D WORK=<folder> [-D LAUNCHER=<.cmd>]
#              [-D EMULATOR=<command that runs Windows programs here>] -P program_output_test.cmake
# The program as cmd runs `PROGRAM < NUL > file`: status 0, nothing on standard error, and in the
# file the golden file's lines byte for byte with CRLF line ends (the C runtime's text mode), then
# exactly one line, cmd's pause prompt. Its words are cmd's, in the system's language: they are
# shown in the log for a person, not checked. With LAUNCHER, `cmd /c LAUNCHER PROGRAM < NUL > file`
# too, whose file must hold exactly the same bytes: the code page is the console's, never the
# output's. The paths must have no spaces, for cmd's sake.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/windows_paths.cmake)

foreach(variable IN ITEMS PROGRAM EXPECTED WORK)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set; usage: cmake -D PROGRAM=<.exe> "
                            "-D EXPECTED=<golden file> -D WORK=<folder> [-D LAUNCHER=<.cmd>] "
                            "[-D EMULATOR=<command>] -P ${CMAKE_SCRIPT_MODE_FILE}")
    endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")

# The file's bytes as hexadecimal pairs, a list: CMake's strings cannot hold every byte.
function(bytes_of out file)
    file(READ "${file}" hex HEX)
    string(REGEX MATCHALL ".." bytes "${hex}")
    set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# run(NAME COMMAND...): runs the command with standard input from the null device, its output to
# WORK/NAME.out, and fails unless it ends with status 0 and says nothing on standard error.
function(run name)
    execute_process(COMMAND ${EMULATOR} ${ARGN}
        INPUT_FILE ${null_device}
        OUTPUT_FILE "${WORK}/${name}.out"
        ERROR_FILE "${WORK}/${name}.err"
        RESULT_VARIABLE status)
    file(READ "${WORK}/${name}.err" errors)
    if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "${ARGN}\nended with status ${status}, standard error:\n${errors}")
    endif()
endfunction()

# The golden file with each LF as CRLF, then what follows it: one line of cmd's.
bytes_of(golden "${EXPECTED}")
list(TRANSFORM golden REPLACE "^0a$" "0d;0a")
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "no program at ${PROGRAM}")
endif()
run(alone "${PROGRAM}")
bytes_of(output "${WORK}/alone.out")
list(LENGTH golden golden_length)
list(LENGTH output output_length)
if(output_length LESS golden_length)
    set(head "${output}")
else()
    list(SUBLIST output 0 ${golden_length} head)
endif()
if(NOT head STREQUAL golden)
    list(JOIN output " " shown)
    message(FATAL_ERROR "${PROGRAM} does not begin its output with the golden lines of "
                        "${EXPECTED} (CRLF line ends); it wrote:\n${shown}")
endif()
list(SUBLIST output ${golden_length} -1 after)
list(JOIN after " " shown)
message(STATUS "after the golden lines: ${shown}")
# One line: bytes, none of them CR or LF, and at most one CRLF at their end.
list(LENGTH after after_length)
if(after_length GREATER_EQUAL 2)
    math(EXPR last_two "${after_length} - 2")
    list(SUBLIST after ${last_two} 2 line_end)
    if(line_end STREQUAL "0d;0a")
        list(SUBLIST after 0 ${last_two} after)
    endif()
endif()
list(LENGTH after after_length)
list(FIND after 0d carriage_return)
list(FIND after 0a line_feed)
if(after_length EQUAL 0 OR NOT carriage_return EQUAL -1 OR NOT line_feed EQUAL -1)
    message(FATAL_ERROR "what follows the golden lines is not one line of cmd's pause prompt")
endif()
message(STATUS "${PROGRAM}: the golden lines, then one line of cmd's; status 0")

if(LAUNCHER)
    windows_path(launcher "${LAUNCHER}")
    windows_path(program "${PROGRAM}")
    run(launched cmd /c "${launcher}" "${program}")
    bytes_of(launched "${WORK}/launched.out")
    if(NOT launched STREQUAL output)
        list(JOIN launched " " shown)
        message(FATAL_ERROR "the output through the launcher differs from the program's own "
                            "(${LAUNCHER}):\n${shown}")
    endif()
    message(STATUS "${LAUNCHER} ${PROGRAM}: the same bytes; status 0")
endif()
