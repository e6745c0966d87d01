# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix), its
# programs run under Wine (wine and wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
# The posix flavour: its C++ runtime has std::thread and std::mutex, which GoogleTest uses.
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine64 itself rather than the wine wrapper, which asks for a 32-bit Wine on every start. The
# prefix lives in the build tree so that a run neither needs nor changes ~/.wine; no debug chatter,
# and no offer to install .NET or a browser engine that console programs never use.
find_program(WINE64 NAMES wine64 wine PATHS /usr/lib/wine)
if(WINE64)
    # Debian's wine64 has no preloader to keep the low addresses free: it is linked at a fixed
    # address below 2 GiB, and the kernel (Linux 6.18 here) starts its heap anywhere up to 1 GiB
    # above it. About one start in several thousand, that heap covers the address where every
    # Windows process maps the system's shared data, and the process dies at its start ("failed
    # to map the shared user data"); a launcher's `chcp 936` then did nothing, its error in nul.
    # Without address randomization for Wine's processes, which their children inherit, the heap
    # starts right after the loader, far below. Where the system refuses that (a container's
    # seccomp, say), Wine runs as it is.
    # Tried once per build tree (CMake reads this file more than once), and said once.
    if(NOT DEFINED CACHE{ORDERED_SET_DEMO_WINE_LAYOUT})
        set(wine_fixed_layout "")
        find_program(SETARCH setarch)
        if(SETARCH)
            execute_process(COMMAND ${SETARCH} -R true RESULT_VARIABLE setarch_status
                            OUTPUT_QUIET ERROR_QUIET)
            if(setarch_status EQUAL 0)
                set(wine_fixed_layout ${SETARCH} -R)
            endif()
        endif()
        if(NOT wine_fixed_layout)
            message(STATUS "Wine's processes keep the randomized address layout here (setarch -R "
                           "fails), so about one start in several thousand may fail")
        endif()
        set(ORDERED_SET_DEMO_WINE_LAYOUT "${wine_fixed_layout}" CACHE INTERNAL
            "What starts Wine without address randomization, if this system allows it")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_COMMAND} -E env
        WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
        WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml=
        ${ORDERED_SET_DEMO_WINE_LAYOUT}
        ${WINE64})
endif()
