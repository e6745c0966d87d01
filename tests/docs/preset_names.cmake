# Usage: cmake -D PRESETS=CMakePresets.json -P preset_names.cmake
# Prints each preset that the file defines for use, one a line as KIND NAME (configure, build,
# test, package, workflow): those for another system as well, since a page may name them, but no
# hidden one, which only other presets inherit.
file(READ "${PRESETS}" presets)
foreach(kind IN ITEMS configure build test package workflow)
    string(JSON count ERROR_VARIABLE none LENGTH "${presets}" ${kind}Presets)
    if(none OR count EQUAL 0)
        continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" ${kind}Presets ${i} name)
        string(JSON hidden ERROR_VARIABLE visible GET "${presets}" ${kind}Presets ${i} hidden)
        if(NOT visible AND hidden)
            continue()
        endif()
        message(NOTICE "${kind} ${name}")
    endforeach()
endforeach()
