# The WebAssembly build's toolchain: the em++ first on PATH, wherever its package put it (Debian's
# emscripten package, or an SDK whose environment script was sourced), so that nobody types a path.
find_program(ORDERED_SET_DEMO_EMXX em++)
if(NOT ORDERED_SET_DEMO_EMXX)
    message(FATAL_ERROR "em++ is not on PATH, and the web build needs it: on Debian, "
                        "sudo apt-get install emscripten")
endif()

# em++ on PATH may be a link or a wrapper script; the folder of the real one holds the toolchain
# description that emscripten ships for CMake, or (Debian) names it in its config file.
get_filename_component(emxx_real ${ORDERED_SET_DEMO_EMXX} REALPATH)
get_filename_component(emxx_folder ${emxx_real} DIRECTORY)
set(emscripten_roots ${emxx_folder} ${emxx_folder}/.. /usr/share/emscripten)
find_file(ORDERED_SET_DEMO_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
          PATHS ${emscripten_roots} PATH_SUFFIXES cmake/Modules/Platform NO_DEFAULT_PATH)
if(NOT ORDERED_SET_DEMO_EMSCRIPTEN_TOOLCHAIN)
    message(FATAL_ERROR "Found ${ORDERED_SET_DEMO_EMXX}, but no cmake/Modules/Platform/"
                        "Emscripten.cmake beside it (looked in ${emscripten_roots}).")
endif()
include(${ORDERED_SET_DEMO_EMSCRIPTEN_TOOLCHAIN})

# emscripten's JavaScript optimizer runs under the machine's node and needs acorn. Debian packages
# acorn for Debian's own node, which looks in /usr/share/nodejs; a node installed another way does
# not look there, and the optimized link fails. Point such a node at it through the link step's
# environment.
find_program(ORDERED_SET_DEMO_NODE NAMES node nodejs)
if(ORDERED_SET_DEMO_NODE)
    execute_process(COMMAND ${ORDERED_SET_DEMO_NODE} -e "require.resolve('acorn')"
                    RESULT_VARIABLE node_lacks_acorn OUTPUT_QUIET ERROR_QUIET)
    if(node_lacks_acorn AND EXISTS /usr/share/nodejs/acorn/package.json)
        set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
                                      --modify NODE_PATH=path_list_prepend:/usr/share/nodejs)
    endif()
endif()
