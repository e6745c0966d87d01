# Usage: cmake -D BUILD=<folder> -D GENERATOR=<generator> -D TOOLCHAIN=<MinGW-w64 toolchain file>
#              -D EMULATOR=<command that runs Windows programs> (-D PROGRAM=<.exe> -D LAUNCHER=<.cmd>
#              | -D ZIP=<.zip>) -P program_checks_here.cmake
# Runs here, under Wine, the two commands with which the forge's Windows runners check a build of
# the program: the configure step of tests/windows/program-checks, then ctest. A zip is first put
# alone in a folder, as the release workflow's download leaves it.
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS BUILD GENERATOR TOOLCHAIN EMULATOR)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
file(REMOVE_RECURSE "${BUILD}")
file(MAKE_DIRECTORY "${BUILD}")
# Wine makes its prefix on its first start and says a lot while it does, which would fall on the
# checked program's standard error: made first, its words kept in a log, shown only on failure.
execute_process(COMMAND ${EMULATOR} wineboot --init
                OUTPUT_FILE "${BUILD}/wineboot.log" ERROR_FILE "${BUILD}/wineboot.log"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(READ "${BUILD}/wineboot.log" words)
    message(FATAL_ERROR "wineboot --init failed:\n${words}")
endif()
if(ZIP)
    file(COPY "${ZIP}" DESTINATION "${BUILD}/archives")
    set(checked -D "ZIP_FOLDER=${BUILD}/archives")
else()
    set(checked -D "PROGRAM=${PROGRAM}" -D "LAUNCHER=${LAUNCHER}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/program-checks
                        -B "${BUILD}/checks" -G "${GENERATOR}"
                        -D "CMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DEMULATOR=${EMULATOR}" ${checked}
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(cmake_folder "${CMAKE_COMMAND}" DIRECTORY)
execute_process(COMMAND ${cmake_folder}/ctest --test-dir "${BUILD}/checks" -C Release
                        --verbose --no-tests=error
                COMMAND_ERROR_IS_FATAL ANY)
