# What the tests of the command at a terminal need, here and where they are built apart.
include_guard(GLOBAL)

# A UTF-8 locale that the system has by this name, for the tests that run the command at a UTF-8
# terminal: Debian's C.UTF-8, which macOS does not have; en_US.UTF-8 there.
if(APPLE)
    set(utf8_locale_default en_US.UTF-8)
else()
    set(utf8_locale_default C.UTF-8)
endif()
set(ORDERED_SET_DEMO_UTF8_LOCALE ${utf8_locale_default} CACHE STRING
    "A UTF-8 locale of this system's, for the tests at a UTF-8 terminal")
set(command_test_definitions
    "UTF8_LOCALE=\"${ORDERED_SET_DEMO_UTF8_LOCALE}\""
    ORDERED_SET_DEMO_POSIX_ONLY=$<BOOL:${ORDERED_SET_DEMO_POSIX_ONLY}>)

# The tests of command_at_terminal_test.cpp as a program of their own, TARGET, against COMMAND, the
# command of a tree that has no tests of its own: the archive's, unpacked (tests/packaging), or the
# run command's of a release build (.ci/release-at-a-terminal). What follows COMMAND are more
# properties of those tests. GoogleTest must be set up (tests/support/googletest.cmake).
function(add_command_at_terminal_tests target command)
    set(support ${PROJECT_SOURCE_DIR}/tests/support)
    set(helpers ${support}/argument_vector.cpp ${support}/child_environment.cpp
                ${support}/gbk_iconv.cpp ${support}/pty_job.cpp)
    use_posix_interfaces_only(WITH_CXX_LIBRARY ${helpers})
    add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/command_at_terminal_test.cpp
                             ${helpers} ${support}/expected_output.cpp)
    target_include_directories(${target} PRIVATE ${support})
    target_compile_definitions(${target} PRIVATE ${command_test_definitions}
        "EXPECTED_OUTPUT_FILE=\"${PROJECT_SOURCE_DIR}/tests/src/expected-output.gbk\""
        "COMMAND_UNDER_TEST=\"${command}\"")
    find_package(Iconv REQUIRED)
    target_link_libraries(${target} PRIVATE GTest::gtest_main Iconv::Iconv project_warnings)
    gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                         PROPERTIES TIMEOUT 60 ${ARGN})
endfunction()
