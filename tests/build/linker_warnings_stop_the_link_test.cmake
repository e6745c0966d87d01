# Usage: cmake -D BUILD_TREE=DIR -P linker_warnings_stop_the_link_test.cmake
# Builds the target of BUILD_TREE, a tree linked fully static, that calls getpwnam. The linker warns
# about that call, and the warning must stop the link: else the name service, a locale or dlopen
# could creep into the released programs and fail only on a user's machine.
execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BUILD_TREE} --target name_service_call
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(status EQUAL 0)
    message(FATAL_ERROR "the static link of a program that calls getpwnam succeeded: the linker's "
                        "warning did not stop it:\n${output}")
elseif(NOT output MATCHES "warning: Using 'getpwnam' in statically linked applications")
    message(FATAL_ERROR "the link failed, and not on the linker's warning about getpwnam:\n"
                        "${output}")
endif()
message(STATUS "the linker's warning about getpwnam stopped the static link")
