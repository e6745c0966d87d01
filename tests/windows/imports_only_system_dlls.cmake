# Usage: cmake -D PROGRAM=<.exe> -D TOOL=dumpbin|objdump -D TOOL_COMMAND=<path> -P imports_only_system_dlls.cmake
# The program copied alone to a Windows machine must start: every DLL it imports has to be one that
# Windows itself provides, none of the compiler's runtime DLLs. CMake reads the imports with the
# toolchain's own tool: Visual Studio's dumpbin on Windows, MinGW-w64's objdump for a cross build.
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS PROGRAM TOOL TOOL_COMMAND)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set; usage: cmake -D PROGRAM=<.exe> "
                            "-D TOOL=dumpbin|objdump -D TOOL_COMMAND=<path> -P ${CMAKE_SCRIPT_MODE_FILE}")
    endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
    message(FATAL_ERROR "no program at ${PROGRAM}")
endif()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL ${TOOL})
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TOOL_COMMAND})

# Windows' own DLLs stop the search at once (CMake compares lower-case names): they count as
# allowed wherever the program runs, and what they import in turn is Windows' affair. Whatever
# else the program imports is left, found on this machine or not (a Windows machine may well carry
# a compiler's runtime in its system folder, which makes it no part of Windows).
set(windows_own [[^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|ntdll|user32|advapi32|shell32)\.dll$]])
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${PROGRAM}"
    PRE_EXCLUDE_REGEXES "${windows_own}"
    RESOLVED_DEPENDENCIES_VAR foreign_found
    UNRESOLVED_DEPENDENCIES_VAR foreign_not_found
    CONFLICTING_DEPENDENCIES_PREFIX foreign_conflicting)
set(foreign ${foreign_found} ${foreign_not_found} ${foreign_conflicting_FILENAMES})
if(foreign)
    list(SORT foreign CASE INSENSITIVE)
    list(JOIN foreign "\n  " foreign)
    # The DLLs on lines of their own, indented: CMake wraps a long line of a message, a long path
    # and all, but leaves indented lines as they are.
    message(FATAL_ERROR "Windows does not provide these DLLs, which the program imports:\n"
                        "  ${foreign}\nThe program: ${PROGRAM}")
endif()

# An empty answer proves nothing unless the tool really read the import table: every Windows
# program imports kernel32.dll, so that one must be seen.
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${PROGRAM}"
    PRE_INCLUDE_REGEXES [[^kernel32\.dll$]]
    PRE_EXCLUDE_REGEXES ".*"
    RESOLVED_DEPENDENCIES_VAR kernel32_found
    UNRESOLVED_DEPENDENCIES_VAR kernel32_not_found)
if(NOT kernel32_found AND NOT kernel32_not_found)
    message(FATAL_ERROR "${TOOL} (${TOOL_COMMAND}) showed no import of kernel32.dll in "
                        "${PROGRAM}, so its import table was not read")
endif()
message(STATUS "${PROGRAM} imports only Windows' own DLLs")
