# Warnings for the project's own code, chosen per compiler so that no flag of one reaches another.
# Whether they are errors is the preset's choice (CMAKE_COMPILE_WARNING_AS_ERROR).
add_library(project_warnings INTERFACE)
if(MSVC)
    target_compile_options(project_warnings INTERFACE /W4 /permissive-)
    # std::strerror and friends are standard C++; the checked _s variants are not portable.
    target_compile_definitions(project_warnings INTERFACE _CRT_SECURE_NO_WARNINGS)
    # The sources are UTF-8 (Chinese in comments and in the tests' u8 literals). Without this, MSVC
    # reads them in the system's code page, which on a Chinese Windows is 936.
    add_compile_options(/utf-8)
else()
    target_compile_options(project_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
        -Wnon-virtual-dtor -Woverloaded-virtual)
endif()

if(ORDERED_SET_DEMO_STATIC_RUNTIME)
    if(MSVC)
        set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    elseif(MINGW)
        # libstdc++, libgcc and winpthread alike: the executable imports only Windows' own DLLs.
        add_link_options(-static)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # Nothing left to load: the programs run on any Linux of their architecture whatever its C
        # library, and start without the dynamic loader. Neither calls the name service (getpw*,
        # getaddrinfo), loads a locale other than "C" or calls dlopen, the things a static C
        # library cannot do; the linker warns when one of them creeps in, and the warning stops
        # the build.
        add_link_options(-static LINKER:--fatal-warnings)
    elseif(APPLE)
        message(FATAL_ERROR "Apple's toolchain links no program statically, and every Mac has "
                            "the runtime libraries: configure with ORDERED_SET_DEMO_STATIC_RUNTIME=OFF "
                            "(the macos presets do).")
    else()
        add_link_options(-static-libstdc++ -static-libgcc)
    endif()
endif()

# The code that talks to the system (pause, the tests' helpers for processes and terminals) asks for
# POSIX's interfaces and no more: g++ and clang++ define _GNU_SOURCE for C++ on Linux, and glibc
# would then declare its own extensions too, which macOS's C library lacks. A file that builds so
# on Linux calls nothing that a Mac lacks. Set on each file, in the folder whose targets build it;
# not on a file that includes C++ streams, threads or the file system library, whose headers need
# glibc's extensions. On a Mac the system's own declarations stand: nobody here can see which of
# Apple's headers a POSIX-only build would break, and the Mac's own compile proves what it has.
#
# A file that holds std::string or std::vector says so (WITH_CXX_LIBRARY): libc++'s <string>,
# since LLVM 19 (Debian 13's), brings in its locale support, which calls more than POSIX declares.
# Those files ask for POSIX alone with libstdc++, in the dev, sanitize and release builds.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <cstddef>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() {}" ORDERED_SET_DEMO_WITH_LIBCXX)
function(use_posix_interfaces_only)
    set(sources ${ARGN})
    if(sources AND "${ARGV0}" STREQUAL "WITH_CXX_LIBRARY")
        list(REMOVE_AT sources 0)
        if(ORDERED_SET_DEMO_WITH_LIBCXX)
            return()
        endif()
    endif()
    if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT APPLE)
        set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS -U_GNU_SOURCE)
        set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_DEFINITIONS
                     _POSIX_C_SOURCE=200809L _XOPEN_SOURCE=700)
    endif()
endfunction()
