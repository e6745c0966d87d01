// Built only by the test of whether a linker warning stops the static release link: a static
// program that looks up a user needs, at run time, the shared libraries of the very C library it
// was linked with, and the linker warns about it.
#include <pwd.h>

int main()
{
    return getpwnam("root") == nullptr ? 1 : 0;
}
