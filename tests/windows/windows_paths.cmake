# windows_path(OUT PATH): PATH as a Windows program takes it in an argument. Under Wine (EMULATOR
# set) a path of the machine's own is on Wine's drive Z:, which is its file system's root.
function(windows_path out path)
    if(EMULATOR)
        string(REPLACE "/" "\\" native "Z:${path}")
    else()
        file(TO_NATIVE_PATH "${path}" native)
    endif()
    set(${out} "${native}" PARENT_SCOPE)
endfunction()

# The null device, for standard input.
if(CMAKE_HOST_WIN32)
    set(null_device NUL)
else()
    set(null_device /dev/null)
endif()
