/* Starts a program on the X display and reports, in milliseconds since just before its exec,
 * when its first top-level window was mapped and when it printed a given line; then, after a
 * settling time, its CPU time since exec and its resident memory. Used by bench/startup.sh.
 *
 *   startwatch [--line TEXT] [--settle SECONDS] [--timeout SECONDS] -- program args...
 *
 * Prints one line: map_ms=... line_ms=... cpu_s=... rss_kb=...  (-1 for what never came). */
#define _GNU_SOURCE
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

int main(int argc, char** argv) {
    const char* want = NULL;
    double settle = 5, timeout = 30;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--line") && i + 1 < argc) want = argv[++i];
        else if (!strcmp(argv[i], "--settle") && i + 1 < argc) settle = atof(argv[++i]);
        else if (!strcmp(argv[i], "--timeout") && i + 1 < argc) timeout = atof(argv[++i]);
        else if (!strcmp(argv[i], "--")) { ++i; break; }
        else break;
    }
    if (i >= argc) {
        fprintf(stderr, "usage: startwatch [--line TEXT] [--settle S] [--timeout S] -- program args...\n");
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
                if (!m->override_redirect) map_ms = now_ms() - t0;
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
    kill(pid, SIGKILL);
    int status;
    struct rusage ru;
    wait4(pid, &status, 0, &ru);
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    printf("map_ms=%.1f line_ms=%.1f cpu_s=%.3f rss_kb=%ld\n", map_ms, line_ms, cpu, rss);
    xcb_disconnect(conn);
    return map_ms >= 0 ? 0 : 1;
}
