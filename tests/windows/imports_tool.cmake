# Sets imports_tool_name and imports_tool_command to the tool that reads a Windows program's
# imports for tests/windows/imports_only_system_dlls.cmake: Visual Studio's dumpbin, found beside
# the compiler this configure step found (so no Developer prompt's PATH is needed, and no cache
# entry: with a Visual Studio generator the compiler's path is no cache entry at all), or
# MinGW-w64's objdump.
if(MSVC)
    get_filename_component(compiler_directory "${CMAKE_CXX_COMPILER}" DIRECTORY)
    find_program(DUMPBIN dumpbin HINTS "${compiler_directory}" REQUIRED)
    set(imports_tool_name dumpbin)
    set(imports_tool_command "${DUMPBIN}")
elseif(CMAKE_OBJDUMP)
    set(imports_tool_name objdump)
    set(imports_tool_command "${CMAKE_OBJDUMP}")
else()
    message(FATAL_ERROR "No tool to read a Windows program's imports: build with MSVC (dumpbin) "
                        "or MinGW-w64 (objdump).")
endif()
