/* The least a pause can be and still do its job: with no terminal on standard input there is no key
 * to wait for, so it returns at once; at a terminal it waits for one read, with no prompt and no
 * change of terminal settings. The floor finds it through PATH as the program finds its own. */
#include <unistd.h>

int main(void)
{
    char key;
    if (isatty(STDIN_FILENO)) {
        (void)read(STDIN_FILENO, &key, 1);
    }
    return 0;
}
