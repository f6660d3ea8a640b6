/* Starts a program on the X display and reports, in milliseconds since just before its exec,
 * when its first top-level window was mapped and when it printed a given line; then, after a
 * settling time, its CPU time since exec and its resident memory. Used by bench/startup.sh.
 * With --idle, it then measures the open window's idle cost over that many seconds: CPU
 * (utime+stime, all threads) as a percentage of one core, and context switches a second (all
 * threads, and the main thread alone). With --hidden, it then unmaps the window (what a
 * window manager does to a minimized one), waits a second, and counts the CPU ticks and
 * context switches over that many seconds.
 *
 *   startwatch [--line TEXT] [--settle S] [--timeout S] [--idle S] [--hidden S] -- program args...
 *
 * Prints one line: map_ms=... line_ms=... cpu_s=... rss_kb=... and, when asked, idle_pct=...
 * wake_s=... main_wake_s=... hidden_ticks=... hidden_main_ticks=... hidden_wake_s=...  (-1 for
 * what never came). */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static long rss_kb(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0) kb = strtol(line + 6, NULL, 10);
    fclose(f);
    return kb;
}

/* utime+stime of the whole process (main = 0) or of its main thread alone, in clock ticks
 * (-1 when gone). */
static long cpu_ticks_of(pid_t pid, int main) {
    char path[64], line[4096];
    if (main)
        snprintf(path, sizeof path, "/proc/%d/task/%d/stat", (int)pid, (int)pid);
    else
        snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    const size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = 0;
    const char* p = strrchr(line, ')'); /* the name may hold spaces */
    if (!p) return -1;
    unsigned long ut = 0, st = 0;
    /* after ") ": state(3) ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) != 2) return -1;
    return (long)(ut + st);
}
static long cpu_ticks(pid_t pid) { return cpu_ticks_of(pid, 0); }

/* Voluntary and involuntary context switches of one status file. */
static long switches_of(const char* path) {
    char line[256];
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    long n = 0;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, "voluntary_ctxt_switches:", 24))
            n += strtol(line + 24, NULL, 10);
        else if (!strncmp(line, "nonvoluntary_ctxt_switches:", 27))
            n += strtol(line + 27, NULL, 10);
    fclose(f);
    return n;
}

/* The context switches of the process's threads now, by thread. */
struct threads {
    int n;
    long tid[512], count[512];
};
static void read_threads(pid_t pid, struct threads* t) {
    char path[96];
    t->n = 0;
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* d = opendir(path);
    if (!d) return;
    struct dirent* e;
    while ((e = readdir(d)) && t->n < 512) {
        if (e->d_name[0] == '.') continue;
        snprintf(path, sizeof path, "/proc/%d/task/%.20s/status", (int)pid, e->d_name);
        t->tid[t->n] = strtol(e->d_name, NULL, 10);
        t->count[t->n++] = switches_of(path);
    }
    closedir(d);
}

/* Switches between two readings: of the main thread alone, or of all threads (a thread that
 * ended meanwhile takes its switches with it; one that started counts from 0). */
static long switches_between(const struct threads* a, const struct threads* b, pid_t pid, int all) {
    long n = 0;
    for (int i = 0; i < b->n; ++i) {
        if (!all && b->tid[i] != pid) continue;
        long before = 0;
        for (int j = 0; j < a->n; ++j)
            if (a->tid[j] == b->tid[i]) before = a->count[j];
        n += b->count[i] - before;
    }
    return n;
}

/* Lets time pass, reading the X connection's events and the program's output (a full pipe
 * would stop a program that logs, and it would look idle). */
static void pass(xcb_connection_t* conn, int out, double ms) {
    const double end = now_ms() + ms;
    struct pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {out, POLLIN, 0}};
    char sink[4096];
    for (double t; (t = now_ms()) < end;) {
        poll(fds, out >= 0 ? 2 : 1, (int)(end - t) + 1);
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(conn))) free(ev);
        if (out >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) && read(out, sink, sizeof sink) <= 0) out = -1;
    }
}

int main(int argc, char** argv) {
    const char* want = NULL;
    double settle = 5, timeout = 30, idle = 0, hidden = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--line") && i + 1 < argc) want = argv[++i];
        else if (!strcmp(argv[i], "--settle") && i + 1 < argc) settle = atof(argv[++i]);
        else if (!strcmp(argv[i], "--timeout") && i + 1 < argc) timeout = atof(argv[++i]);
        else if (!strcmp(argv[i], "--idle") && i + 1 < argc)
            idle = atof(argv[++i]);
        else if (!strcmp(argv[i], "--hidden") && i + 1 < argc)
            hidden = atof(argv[++i]);
        else if (!strcmp(argv[i], "--")) { ++i; break; }
        else break;
    }
    if (i >= argc) {
        fprintf(stderr,
                "usage: startwatch [--line TEXT] [--settle S] [--timeout S] [--idle S] [--hidden S] -- "
                "program args...\n");
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "startwatch: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &mask);
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), NULL));

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return 2;
    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    close(out[1]);
    double map_ms = -1, line_ms = -1;
    xcb_window_t mapped = 0;
    char buf[65536];
    char last[2048] = "";  /* the program's last output line, for an early end */
    size_t used = 0;
    int out_open = 1;
    struct pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {out[0], POLLIN, 0}};
    for (;;) {
        const double t = now_ms() - t0;
        const double ready = (map_ms >= 0 && (!want || line_ms >= 0)) ? (line_ms > map_ms ? line_ms : map_ms) : -1;
        if (ready >= 0 && t >= ready + settle * 1e3) break;
        if (ready < 0 && t >= timeout * 1e3) break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "startwatch: %s ended early (status %d); its last output:\n%s\n", argv[i], status, last);
            return 1;
        }
        poll(fds, out_open ? 2 : 1, 5);
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(conn))) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY && map_ms < 0) {
                const xcb_map_notify_event_t* m = (const xcb_map_notify_event_t*)ev;
                if (!m->override_redirect) {
                    map_ms = now_ms() - t0;
                    mapped = m->window;
                }
            }
            free(ev);
        }
        if (out_open && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = read(out[0], buf + used, sizeof buf - 1 - used);
            if (n <= 0) {
                out_open = 0;
            } else {
                used += (size_t)n;
                buf[used] = 0;
                char* nl;
                while ((nl = strchr(buf, '\n'))) {
                    *nl = 0;
                    if (want && line_ms < 0 && strstr(buf, want)) line_ms = now_ms() - t0;
                    snprintf(last, sizeof last, "%.2000s", buf);
                    memmove(buf, nl + 1, used - (size_t)(nl + 1 - buf) + 1);
                    used -= (size_t)(nl + 1 - buf);
                }
                if (used >= sizeof buf - 1) used = 0;  /* a line too long to matter */
            }
        }
    }
    const long rss = rss_kb(pid);
    const long hz = sysconf(_SC_CLK_TCK);
    const long settled_ticks = cpu_ticks(pid);
    double idle_pct = -1, wake_s = -1, main_wake_s = -1, hidden_wake_s = -1;
    long hidden_ticks = -1, hidden_main_ticks = -1;
    if (idle > 0 && settled_ticks >= 0) {
        static struct threads t0, t1;
        read_threads(pid, &t0);
        const long c0 = cpu_ticks(pid);
        const double at = now_ms();
        pass(conn, out_open ? out[0] : -1, idle * 1e3);
        const double spent = (now_ms() - at) / 1e3;
        const long c1 = cpu_ticks(pid);
        read_threads(pid, &t1);
        if (c0 >= 0 && c1 >= 0) {
            idle_pct = 100.0 * (double)(c1 - c0) / (double)hz / spent;
            wake_s = (double)switches_between(&t0, &t1, pid, 1) / spent;
            main_wake_s = (double)switches_between(&t0, &t1, pid, 0) / spent;
        }
    }
    if (hidden > 0 && mapped && settled_ticks >= 0) {
        xcb_unmap_window(conn, mapped);
        xcb_flush(conn);
        pass(conn, out_open ? out[0] : -1, 1000);
        static struct threads t0, t1;
        read_threads(pid, &t0);
        const long c0 = cpu_ticks(pid), m0 = cpu_ticks_of(pid, 1);
        const double at = now_ms();
        pass(conn, out_open ? out[0] : -1, hidden * 1e3);
        const double spent = (now_ms() - at) / 1e3;
        const long c1 = cpu_ticks(pid), m1 = cpu_ticks_of(pid, 1);
        read_threads(pid, &t1);
        if (c0 >= 0 && c1 >= 0) {
            hidden_ticks = c1 - c0;
            hidden_main_ticks = m1 - m0;
            hidden_wake_s = (double)switches_between(&t0, &t1, pid, 1) / spent;
        }
    }
    kill(pid, SIGKILL);
    int status;
    struct rusage ru;
    wait4(pid, &status, 0, &ru);
    double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    /* With an idle measurement after it, the CPU to the end of the settling time. */
    if ((idle > 0 || hidden > 0) && settled_ticks >= 0) cpu = (double)settled_ticks / (double)hz;
    printf("map_ms=%.1f line_ms=%.1f cpu_s=%.3f rss_kb=%ld", map_ms, line_ms, cpu, rss);
    if (idle > 0) printf(" idle_pct=%.3f wake_s=%.1f main_wake_s=%.1f", idle_pct, wake_s, main_wake_s);
    if (hidden > 0)
        printf(" hidden_ticks=%ld hidden_main_ticks=%ld hidden_wake_s=%.1f", hidden_ticks, hidden_main_ticks,
               hidden_wake_s);
    printf("\n");
    xcb_disconnect(conn);
    return map_ms >= 0 ? 0 : 1;
}
