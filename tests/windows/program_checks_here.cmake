# Usage: cmake -D BUILD=<folder> -D GENERATOR=<generator> -D TOOLCHAIN=<MinGW-w64 toolchain file>
#              -D EMULATOR=<command that runs Windows programs> (-D PROGRAM=<.exe> -D LAUNCHER=<.cmd>
#              | -D ZIP=<.zip>) -P program_checks_here.cmake
# Runs here, under Wine, the two commands with which the forge's Windows runners check a build of
# the program: the configure step of tests/windows/program-checks, then ctest. A zip is first laid
# out as the release workflow's download leaves it (see below).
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
    # The release job uploads the archives, each with its .sha256, from the build trees of the two
    # package presets; the artifact keeps their paths below build/, the folder they share, and the
    # Windows job downloads it into archives/. So the zip lies in archives/windows-package/ (the
    # folder of its own build tree), beside archives/package/ with the Linux archive, which a
    # stand-in of that name takes the place of here.
    get_filename_component(zip_tree "${ZIP}" DIRECTORY)
    get_filename_component(zip_tree "${zip_tree}" NAME)
    file(COPY "${ZIP}" "${ZIP}.sha256" DESTINATION "${BUILD}/archives/${zip_tree}")
    get_filename_component(zip_name "${ZIP}" NAME)
    string(REGEX REPLACE "-win64\\.zip$" "-Linux-x86_64.tar.gz" linux_archive "${zip_name}")
    file(WRITE "${BUILD}/archives/package/${linux_archive}" "a stand-in for the Linux archive\n")
    file(WRITE "${BUILD}/archives/package/${linux_archive}.sha256" "a stand-in for its checksum\n")
    set(checked -D "ZIP_FOLDER=${BUILD}/archives")
else()
    set(checked -D "PROGRAM=${PROGRAM}" -D "LAUNCHER=${LAUNCHER}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/program-checks
                        -B "${BUILD}/checks" -G "${GENERATOR}"
                        -D "CMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DEMULATOR=${EMULATOR}" ${checked}
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(cmake_folder "${CMAKE_COMMAND}" DIRECTORY)
# The forge's command, in the forge's environment: one check at a time, whatever this run's own
# CTEST_PARALLEL_LEVEL. Two launchers at once under Wine would share one folder for chcp's answer.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CTEST_PARALLEL_LEVEL
                        ${cmake_folder}/ctest --test-dir "${BUILD}/checks" -C Release
                        --verbose --no-tests=error
                COMMAND_ERROR_IS_FATAL ANY)
