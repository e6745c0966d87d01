/* Times a pause from the key to its exit at a pseudo-terminal, against the least pause in the same
 * run: a plain key and an arrow key, typed straight at the pause's terminal and, given luit,
 * through luit -encoding GBK as the launcher runs it on a UTF-8 terminal. Each run starts a pause
 * on a new terminal, waits until it is blocked reading the terminal, types the key in one write and
 * waits for the pause (or luit) to end; the time between the write and the end is the run's. The
 * runs of all commands take turns, so that a drift in the machine's speed falls on each alike.
 *
 * Usage: key_to_exit RUNS LEAST_PAUSE PAUSE [LUIT]
 * Prints the median of each command and key, and the ratio of each pause's to the least pause's. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum
{
    least,
    own,
    pauses
};
static const char* const pause_names[pauses] = {"least pause", "pause"};

struct key
{
    const char* name;
    const char* bytes;
};
static const struct key keys[] = {{"plain key", "x"}, {"arrow key", "\033[A"}};
enum
{
    key_count = sizeof keys / sizeof keys[0]
};

static void fail(const char* what)
{
    perror(what);
    exit(1);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* The parent of process `pid`, or 0. */
static pid_t parent_of(pid_t pid)
{
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(name, "r");
    if (file == NULL) {
        return 0;
    }
    char line[512];
    const char* end = fgets(line, sizeof line, file) ? strrchr(line, ')') : NULL;
    fclose(file);
    int parent = 0;
    return end != NULL && sscanf(end + 2, "%*c %d", &parent) == 1 ? (pid_t)parent : 0;
}

/* The process that `parent` started (luit's program), or 0 while there is none. */
static pid_t child_of(pid_t parent)
{
    DIR* processes = opendir("/proc");
    if (processes == NULL) {
        fail("/proc");
    }
    pid_t found = 0;
    for (struct dirent* entry; found == 0 && (entry = readdir(processes)) != NULL;) {
        const pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid > 0 && parent_of(pid) == parent) {
            found = pid;
        }
    }
    closedir(processes);
    return found;
}

/* The system call that process `pid` is blocked in, as /proc/PID/syscall tells: its number, then
 * its arguments, the first a descriptor where it takes one. Returns how many of the two it read. */
static int blocked_call(pid_t pid, long* call, unsigned long* first_argument)
{
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/syscall", (int)pid);
    FILE* file = fopen(name, "r");
    if (file == NULL) {
        return 0;
    }
    const int got = fscanf(file, "%ld 0x%lx", call, first_argument);
    fclose(file);
    return got;
}

/* Whether process `pid` is blocked in a read of its standard input. */
static int blocked_reading_input(pid_t pid)
{
    long call = -1;
    unsigned long fd = 1;
    return blocked_call(pid, &call, &fd) == 2 && call == SYS_read && fd == 0;
}

/* Whether process `pid` is blocked waiting for one of its descriptors: luit, between keys. */
static int blocked_watching(pid_t pid)
{
    long call = -1;
    unsigned long first_argument = 0;
    if (blocked_call(pid, &call, &first_argument) < 1) {
        return 0;
    }
#ifdef SYS_select
    if (call == SYS_select) {
        return 1;
    }
#endif
#ifdef SYS_poll
    if (call == SYS_poll) {
        return 1;
    }
#endif
    return call == SYS_pselect6 || call == SYS_ppoll;
}

static void give_up_after(double limit, pid_t child, const char* command)
{
    if (now() > limit || waitpid(child, NULL, WNOHANG) != 0) {
        fprintf(stderr, "key_to_exit: %s never waited for a key\n", command);
        exit(1);
    }
}

/* Whether process `pid` runs the program `path` (a full path without links). */
static int runs(pid_t pid, const char* path)
{
    char name[64];
    char target[4096];
    snprintf(name, sizeof name, "/proc/%d/exe", (int)pid);
    const ssize_t length = readlink(name, target, sizeof target - 1);
    if (length < 0) {
        return 0;
    }
    target[length] = '\0';
    return strcmp(target, path) == 0;
}

/* Whether the terminal that process `pid` reads still edits lines. */
static int input_edits_lines(pid_t pid)
{
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/fd/0", (int)pid);
    const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    struct termios settings;
    const int edits = fd < 0 || tcgetattr(fd, &settings) != 0 || (settings.c_lflag & ICANON) != 0;
    if (fd >= 0) {
        close(fd);
    }
    return edits;
}

/* Whether the terminal still edits lines: luit switches that off, and flushes what came before. */
static int line_editing(int master)
{
    struct termios settings;
    return tcgetattr(master, &settings) != 0 || (settings.c_lflag & ICANON) != 0;
}

/* Reads whatever the terminal shows, so that nothing the pause writes can block it. */
static void drain(int master)
{
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
}

static void report_queues(pid_t first, pid_t second)
{
    const pid_t pids[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        char name[64];
        snprintf(name, sizeof name, "/proc/%d/fd/0", (int)pids[i]);
        const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
        int queued = -1;
        struct termios settings = {0};
        ioctl(fd, FIONREAD, &queued);
        tcgetattr(fd, &settings);
        snprintf(name, sizeof name, "/proc/%d/syscall", (int)pids[i]);
        char call[200] = "";
        FILE* file = fopen(name, "r");
        if (file) {
            if (!fgets(call, sizeof call, file)) {
                call[0] = 0;
            }
            fclose(file);
        }
        fprintf(stderr, "  process %d: %d bytes queued, ICANON %d, in %s", (int)pids[i], queued,
                (settings.c_lflag & ICANON) != 0, call);
        close(fd);
    }
}

static void on_alarm(int signo)
{
    (void)signo;
}

/* One run: the seconds from the key's write to the end of the command. */
static double time_one(char* const argv[], const char* pause_path, int through_luit,
                       const struct key* key)
{
    int master = -1;
    int slave = -1;
    struct winsize size = {24, 80, 0, 0};
    if (openpty(&master, &slave, NULL, NULL, &size) != 0) {
        fail("openpty");
    }
    const pid_t child = fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        close(master);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) {
            close(slave);
        }
        execv(argv[0], argv);
        _exit(127);
    }
    close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    const double limit = now() + 20;
    pid_t pause = through_luit ? 0 : child;
    if (through_luit) {
        /* luit sets the settings of its own terminal only after its program has started, and would
         * undo the pause's; so its shell waits for a line before it starts the pause. The line
         * goes through once luit is set up: its terminal raw, luit waiting for input. */
        while (pause == 0 || !blocked_reading_input(pause) || !blocked_watching(child) ||
               line_editing(master)) {
            give_up_after(limit, child, argv[0]);
            if (pause == 0) {
                pause = child_of(child);
            }
            drain(master);
            usleep(200);
        }
        if (write(master, "\r", 1) != 1) {
            fail("write to the terminal");
        }
    }
    /* The pause waits for the key once it is blocked reading its terminal in key mode. */
    while (!runs(pause, pause_path) || !blocked_reading_input(pause) || input_edits_lines(pause)) {
        give_up_after(limit, child, argv[0]);
        drain(master);
        usleep(200);
    }
    drain(master);

    const double typed = now();
    if (write(master, key->bytes, strlen(key->bytes)) != (ssize_t)strlen(key->bytes)) {
        fail("write to the terminal");
    }
    int status = 0;
    alarm(10); /* a key that got lost must not hang the benchmark */
    const pid_t waited = waitpid(child, &status, 0);
    const double ended = now();
    alarm(0);
    if (waited != child) {
        fprintf(stderr, "key_to_exit: %s did not end after the key\n", argv[0]);
        report_queues(child, pause);
        exit(1);
    }
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "key_to_exit: %s ended with wait status %d\n", argv[0], status);
        exit(1);
    }
    return ended - typed;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* times, int count)
{
    qsort(times, (size_t)count, sizeof *times, by_value);
    return count % 2 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
}

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: key_to_exit RUNS LEAST_PAUSE PAUSE [LUIT]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    const int settings = argc == 5 ? 2 : 1; /* at the terminal itself, and through luit */
    /* luit converts between the locale's character set and GBK: UTF-8 here, as on most terminals.
     */
    setenv("LC_ALL", "C.UTF-8", 1);
    struct sigaction alarm_action = {0};
    alarm_action.sa_handler = on_alarm;
    sigaction(SIGALRM, &alarm_action, NULL); /* no SA_RESTART: the wait for the end gives up */

    char* commands[2][pauses][9];
    char* paths[pauses];
    for (int p = 0; p < pauses; ++p) {
        paths[p] = realpath(argv[2 + p], NULL);
        if (paths[p] == NULL) {
            fail(argv[2 + p]);
        }
        char* plain[] = {paths[p], NULL};
        char* luit[] = {argc == 5 ? argv[4] : NULL,  "-encoding", "GBK", "--", "/bin/sh", "-c",
                        "read -r go && exec \"$0\"", paths[p],    NULL};
        memcpy(commands[0][p], plain, sizeof plain);
        memcpy(commands[1][p], luit, sizeof luit);
    }

    double* times[2][key_count][pauses];
    for (int s = 0; s < settings; ++s) {
        for (int k = 0; k < key_count; ++k) {
            for (int p = 0; p < pauses; ++p) {
                times[s][k][p] = malloc((size_t)runs * sizeof(double));
                if (times[s][k][p] == NULL) {
                    fail("malloc");
                }
            }
        }
    }

    printf("timing %d runs of each pause and key from key to exit\n", runs);
    fflush(stdout);
    for (int run = 0; run < runs; ++run) {
        for (int s = 0; s < settings; ++s) {
            for (int k = 0; k < key_count; ++k) {
                for (int p = 0; p < pauses; ++p) {
                    times[s][k][p][run] = time_one(commands[s][p], paths[p], s == 1, &keys[k]);
                }
            }
        }
    }

    static const char* const setting_names[] = {"at the terminal", "through luit"};
    for (int s = 0; s < settings; ++s) {
        for (int k = 0; k < key_count; ++k) {
            double medians[pauses];
            for (int p = 0; p < pauses; ++p) {
                medians[p] = median(times[s][k][p], runs);
                printf("median %-11s %-9s %-15s %7.3f ms\n", pause_names[p], keys[k].name,
                       setting_names[s], 1000 * medians[p]);
            }
            printf("median ratio pause / least pause, %s %s: %.2f\n", keys[k].name,
                   setting_names[s], medians[own] / medians[least]);
        }
    }
    return 0;
}
