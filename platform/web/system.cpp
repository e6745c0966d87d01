#include <cstdlib>

// The program's system(), defined here so that the linker takes it in place of the C library's.
// emscripten's versions differ in their own: 3.1.6 leaves system() to the runtime's JavaScript,
// 3.1.69 has it in its C library, calling an import of the library's that answers ENOSYS on the
// web. Standing in for either would tie the page to that version; this calls an import of the
// page's own instead, the one that waits for the page (command_interpreter.js).
extern "C" int page_command(const char* command);

extern "C" int system(const char* command)
{
    return page_command(command);
}
