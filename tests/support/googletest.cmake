# GoogleTest, for the tests of this folder and for those built apart (tests/packaging, the check of
# .ci/release-at-a-terminal). Set up once, by the first that includes this.
include_guard(GLOBAL)

# GoogleTest: the system's build of it for the machine's own compiler (Debian's, or Homebrew's on
# macOS), or, for a cross build or another standard library, compiled here from the source that
# Debian installs, since a Linux library cannot link into a .exe, nor one for libstdc++ into a
# program for libc++.
set(ORDERED_SET_DEMO_GTEST_SOURCE "" CACHE PATH
    "GoogleTest's source folder, to build it with the project instead of finding an installed one")
if(ORDERED_SET_DEMO_GTEST_SOURCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # With MSVC, GoogleTest picks the static C runtime unless told otherwise; the tests link both,
    # so both must use the same one.
    if(ORDERED_SET_DEMO_STATIC_RUNTIME)
        set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    else()
        set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    endif()
    add_subdirectory(${ORDERED_SET_DEMO_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                     EXCLUDE_FROM_ALL SYSTEM)
    # Its warnings are its maintainers' to mend, not ours. Under MSVC it sets -W4 -WX itself
    # (COMPILE_FLAGS), which CMake puts before the targets' compile options: /WX- comes later and
    # wins.
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    if(MSVC)
        target_compile_options(gtest PRIVATE /WX-)
        target_compile_options(gtest_main PRIVATE /WX-)
    endif()
elseif(WIN32)
    # Visual Studio brings no GoogleTest of its own; the msvc preset gets it through vcpkg.
    find_package(GTest)
    if(NOT GTest_FOUND)
        message(FATAL_ERROR "GoogleTest not found, and the tests need it. Use the msvc preset "
                            "with VCPKG_ROOT set (see docs/windows.md), point GTest_DIR or "
                            "CMAKE_PREFIX_PATH at an installed GoogleTest, set "
                            "ORDERED_SET_DEMO_GTEST_SOURCE to its source folder, or build without "
                            "the tests (ORDERED_SET_DEMO_TESTS=OFF, as msvc-release does).")
    endif()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)
# Tests are listed when ctest runs (PRE_TEST): a listing that fails then fails the run, and never
# leaves behind a test program that looks built but lists nothing.
