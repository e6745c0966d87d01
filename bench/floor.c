/* The least a program can do for the same result: the same bytes in the same four writes (those the
 * program makes when its output is not a terminal, as here), then the same call of the command
 * interpreter, with no C++ runtime to load or start. The bytes come from the expected output at
 * build time, one string per write (FLOOR_WRITES, see startup.sh). */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* const writes[] = {FLOOR_WRITES};

int main(void)
{
    for (size_t i = 0; i < sizeof writes / sizeof writes[0]; ++i) {
        if (write(STDOUT_FILENO, writes[i], strlen(writes[i])) < 0) {
            return EXIT_FAILURE;
        }
    }
    (void)system("pause");
    return EXIT_SUCCESS;
}
