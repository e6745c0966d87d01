# The archives a user downloads and runs without building: `cpack` in a configured build tree, as
# the package presets do, makes ordered-set-demo-<version>-Linux-x86_64.tar.gz of the installed
# tree (the command in bin/, the rest in libexec/), or ordered-set-demo-<version>-win64.zip, or the
# page of the web build, ordered-set-demo-<version>-web.zip.
if(EMSCRIPTEN)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME web)
    set(archive_readme ${PROJECT_SOURCE_DIR}/packaging/README-web.txt)
elseif(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
    set(archive_readme ${PROJECT_SOURCE_DIR}/packaging/README-Windows.txt)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
    set(archive_readme ${PROJECT_SOURCE_DIR}/packaging/README-Linux.txt)
endif()
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_CHECKSUM SHA256)
# For the archive's tests, which check it against the name that users are told to download: CPack
# leaves its own variable set to the name of the source package.
set(ORDERED_SET_DEMO_ARCHIVE_NAME ${CPACK_PACKAGE_FILE_NAME})

# The README belongs at the top of the archive, not in the prefix of `cmake --install`: CPack runs
# this script only when it stages the archive's tree.
set(readme_script ${PROJECT_BINARY_DIR}/package-readme.cmake)
file(CONFIGURE OUTPUT ${readme_script} CONTENT [[
file(INSTALL "@archive_readme@" DESTINATION "${CMAKE_INSTALL_PREFIX}" RENAME README.txt)
]] @ONLY)
set(CPACK_INSTALL_SCRIPTS ${readme_script})

include(CPack)
