#include "key_mode.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

int terminal = -1;
int messages = -1;
const char* resume_message = "";
// What asks the terminal to mark pastes (bracketed paste), and what ends that; empty where the
// terminal is not to be asked.
const char* marks_on = "";
const char* marks_off = "";
termios saved{};
termios key_mode{};

// Ctrl-C, Ctrl-\, kill and a hangup must not leave the terminal without echo.
constexpr int terminating_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void write_text(const char* text)
{
    // Only a courtesy to the screen: a failed write changes nothing that follows.
    [[maybe_unused]] const ssize_t ignored = write(messages, text, std::strlen(text));
}

// The shell may already have taken the terminal back (after Ctrl-Z it does so at once), and a
// change from the background would stop us with SIGTTOU before the settings are back. With SIGTTOU
// blocked the change goes through.
void restore_settings(int optional_actions)
{
    sigset_t ttou;
    sigset_t before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    tcsetattr(terminal, optional_actions, &saved);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void set_handler(int signo, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signo, &action, nullptr);
}

// Restores the terminal, then lets the signal do what it would have done: the process ends by it,
// so whoever waits for us sees the signal and not an ordinary exit.
void end_by_signal(int signo)
{
    restore_settings(TCSANOW);
    write_text(marks_off);
    write_text("\n");
    set_handler(signo, SIG_DFL, 0);
    raise(signo); // blocked while this handler runs, delivered when it returns
}

// The shell gets its terminal back as it was; after `fg` the wait goes on in key mode.
void stop_and_resume(int)
{
    const int saved_errno = errno;
    restore_settings(TCSANOW);
    write_text(marks_off);
    write_text("\n");

    set_handler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr); // stops here until SIGCONT

    set_handler(SIGTSTP, stop_and_resume, SA_RESTART);
    tcsetattr(terminal, TCSANOW, &key_mode);
    write_text(marks_on);
    write_text(resume_message);
    errno = saved_errno;
}

// A signal that the caller chose to ignore (nohup, say) stays ignored.
void handle_unless_ignored(int signo, void (*handler)(int))
{
    struct sigaction current = {};
    sigaction(signo, nullptr, &current);
    if (current.sa_handler != SIG_IGN) {
        set_handler(signo, handler, SA_RESTART);
    }
}

} // namespace

bool enter_key_mode(int terminal_fd, int message_fd, const char* on_resume, bool mark_pastes)
{
    if (tcgetattr(terminal_fd, &saved) != 0) {
        return false;
    }
    terminal = terminal_fd;
    messages = message_fd;
    resume_message = on_resume;
    marks_on = mark_pastes ? "\x1b[?2004h" : "";
    marks_off = mark_pastes ? "\x1b[?2004l" : "";

    key_mode = saved;
    key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;

    for (const int signo : terminating_signals) {
        handle_unless_ignored(signo, end_by_signal);
    }
    handle_unless_ignored(SIGTSTP, stop_and_resume);

    // TCSAFLUSH: keys typed before the prompt showed do not count as the answer to it.
    if (tcsetattr(terminal, TCSAFLUSH, &key_mode) != 0) {
        leave_key_mode();
        return false;
    }
    write_text(marks_on);
    return true;
}

void leave_key_mode()
{
    // Block the handlers first so that none runs halfway through the restore.
    sigset_t all;
    sigset_t before;
    sigemptyset(&all);
    for (const int signo : terminating_signals) {
        sigaddset(&all, signo);
    }
    sigaddset(&all, SIGTSTP);
    sigprocmask(SIG_BLOCK, &all, &before);

    // TCSAFLUSH drops the rest of a key of several bytes, or of a paste, so the shell reads no
    // stray "[A".
    restore_settings(TCSAFLUSH);
    write_text(marks_off);
    for (const int signo : terminating_signals) {
        handle_unless_ignored(signo, SIG_DFL);
    }
    handle_unless_ignored(SIGTSTP, SIG_DFL);

    sigprocmask(SIG_SETMASK, &before, nullptr);
}
