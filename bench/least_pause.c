/* The least a pause can be and still do its job: with no terminal on standard input there is no key
 * to wait for, so it returns at once; at a terminal it switches off line editing and echo, waits
 * for one read and puts the settings back, with no prompt. The floor finds it through PATH as the
 * program finds its own, and the key-to-exit timer (key_to_exit.c) starts it at a terminal. */
#include <termios.h>
#include <unistd.h>

int main(void)
{
    struct termios before;
    if (tcgetattr(STDIN_FILENO, &before) != 0) {
        return 0; /* not a terminal */
    }
    struct termios key_mode = before;
    key_mode.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
    char key;
    (void)read(STDIN_FILENO, &key, 1);
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &before);
    return 0;
}
