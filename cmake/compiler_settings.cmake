# Warnings for the project's own code, chosen per compiler so that no flag of one reaches another.
# Whether they are errors is the preset's choice (CMAKE_COMPILE_WARNING_AS_ERROR).
add_library(project_warnings INTERFACE)
if(MSVC)
    target_compile_options(project_warnings INTERFACE /W4 /permissive-)
    # std::strerror and friends are standard C++; the checked _s variants are not portable.
    target_compile_definitions(project_warnings INTERFACE _CRT_SECURE_NO_WARNINGS)
    # The sources are UTF-8 (Chinese in comments and in the tests' u8 literals). Without this, MSVC
    # reads them in the system's code page, which on a Chinese Windows is 936.
    add_compile_options(/utf-8)
else()
    target_compile_options(project_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
        -Wnon-virtual-dtor -Woverloaded-virtual)
endif()

if(ORDERED_SET_DEMO_STATIC_RUNTIME)
    if(MSVC)
        set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    elseif(MINGW)
        # libstdc++, libgcc and winpthread alike: the executable imports only Windows' own DLLs.
        add_link_options(-static)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # Nothing left to load: the programs run on any Linux of their architecture whatever its C
        # library, and start without the dynamic loader. Neither calls the name service (getpw*,
        # getaddrinfo), loads a locale other than "C" or calls dlopen, the things a static C
        # library cannot do; the linker warns when one of them creeps in, and the warning stops
        # the build.
        add_link_options(-static LINKER:--fatal-warnings)
    else()
        add_link_options(-static-libstdc++ -static-libgcc)
    endif()
endif()
