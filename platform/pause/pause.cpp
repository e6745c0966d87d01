// Waits for one key press on the terminal that is standard input, then exits 0; a terminal that
// hangs up ends the wait the same way. Without a terminal there is nothing to wait for: it exits 0
// at once and writes nothing.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "key_mode.hpp"
#include "read_key.hpp"

namespace {

// Plain ASCII reads right in every code page: on a UTF-8 terminal and on a GBK console alike.
constexpr const char* prompt = "Press any key to go on.";

// The prompt belongs to the person at the keyboard, not to whoever reads standard output, so it
// goes to the very terminal the key will come from.
int open_prompt_terminal()
{
    const char* name = ttyname(STDIN_FILENO);
    const int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : STDIN_FILENO;
}

// A terminal that knows no control sequences (TERM=dumb, as in an editor's shell buffer, or none
// named at all) would show the request to mark pastes as garbage; it gets none, and its pastes
// are told from keys by how much comes at once.
bool may_mark_pastes()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return; // the prompt is a courtesy; the wait does not depend on it
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
}

} // namespace

int main()
{
    if (!isatty(STDIN_FILENO)) {
        return EXIT_SUCCESS;
    }

    const int prompt_fd = open_prompt_terminal();
    // Key mode first, prompt second: once the prompt shows, a key is already read the right way.
    if (!enter_key_mode(STDIN_FILENO, prompt_fd, prompt, may_mark_pastes())) {
        std::fprintf(stderr, "pause: cannot set up the terminal: %s\n", std::strerror(errno));
        return EXIT_FAILURE;
    }
    write_all(prompt_fd, prompt);

    // A hang-up ends the wait as a key does: nobody is left to answer, and nothing failed.
    read_key(STDIN_FILENO);
    leave_key_mode();
    write_all(prompt_fd, "\n"); // the shell's prompt starts on a line of its own
    return EXIT_SUCCESS;
}
