# Usage: cmake -D BUILD_TREE=DIR -D CACHED_WARNINGS_ARE_ERRORS=ON|OFF -P warnings_are_errors_test.cmake
# Builds the deliberately warning target of BUILD_TREE. It must fail on the warning exactly when
# the test preset says that warnings are errors (ORDERED_SET_DEMO_WARNINGS_ARE_ERRORS, ON or OFF).
# The word comes from the test preset, not from the configure cache, so that a configure preset
# that loses CMAKE_COMPILE_WARNING_AS_ERROR fails here.
# A run without a test preset (plain ctest on a tree of one's own) holds the build to its own
# setting, CACHED_WARNINGS_ARE_ERRORS.
if(DEFINED ENV{ORDERED_SET_DEMO_WARNINGS_ARE_ERRORS})
    set(errors_expected "$ENV{ORDERED_SET_DEMO_WARNINGS_ARE_ERRORS}")
else()
    set(errors_expected "${CACHED_WARNINGS_ARE_ERRORS}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_TREE} --target deliberate_warning
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(status EQUAL 0)
    if(errors_expected)
        message(FATAL_ERROR "the deliberate warning did not stop the build, though the test "
                            "preset says that warnings are errors:\n${output}")
    endif()
elseif(NOT output MATCHES "deliberately_unused")
    message(FATAL_ERROR "the build failed, and not on the deliberate warning:\n${output}")
elseif(NOT errors_expected)
    message(FATAL_ERROR "the deliberate warning stopped the build, though the test preset says "
                        "that warnings are not errors:\n${output}")
endif()
message(STATUS "warnings are errors: ${errors_expected}; the build did as that says")
