/* What a piece of work costs as the user meets it: a command with the work
 * and the same command without it, run in turn, so that a change in the
 * machine's load falls on both alike. Prints the medians of the runs'
 * differences, "WALL CPU" in milliseconds, CPU time being user and system
 * time of the whole process. A run that fails ends it: its command and the
 * last line it wrote to stderr go to stderr, and the exit status is 1.
 * Usage: peer_work_time RUNS STDERR_FILE DIR BASE... --then WORK...
 * (both commands run in DIR, their standard output thrown away). */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "peer_programs.h"

struct timing {
    double wall_ms, cpu_ms;
};

static double ms_of(struct timeval t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

static void fail(char** command, const char* error_file, const char* why) {
    char line[512] = "", last[512] = "";
    FILE* f = fopen(error_file, "r");
    while (f && fgets(line, sizeof line, f)) strcpy(last, line);
    if (f) fclose(f);
    last[strcspn(last, "\n")] = 0;
    fprintf(stderr, "%s %s: %s\n", command[0], why, last);
    exit(1);
}

static struct timing run(char** command, const char* error_file, const char* dir) {
    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        exit(1);
    }
    if (pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        int err = open(error_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir) != 0) _exit(126);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("wait4");
        exit(1);
    }
    struct timing t = {now_ms() - start, ms_of(usage.ru_utime) + ms_of(usage.ru_stime)};
    if (!WIFEXITED(status)) fail(command, error_file, "was killed");
    if (WEXITSTATUS(status) != 0) fail(command, error_file, "failed");
    return t;
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: peer_work_time RUNS STDERR_FILE DIR BASE... --then WORK...\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    const char* error_file = argv[2];
    const char* dir = argv[3];
    char** base = argv + 4;
    char** with = NULL;
    for (int i = 4; i < argc; ++i)
        if (strcmp(argv[i], "--then") == 0) {
            argv[i] = NULL;
            with = argv + i + 1;
        }
    if (runs < 1 || runs > 1000 || with == NULL || with[0] == NULL || base[0] == NULL) {
        fprintf(stderr, "peer_work_time: RUNS from 1 to 1000, then two commands split by --then\n");
        return 2;
    }
    double* wall = malloc(sizeof *wall * (size_t)runs);
    double* cpu = malloc(sizeof *cpu * (size_t)runs);
    if (!wall || !cpu) return 1;
    for (int i = 0; i < runs; ++i) {
        struct timing b = run(base, error_file, dir);
        struct timing w = run(with, error_file, dir);
        wall[i] = w.wall_ms - b.wall_ms;
        cpu[i] = w.cpu_ms - b.cpu_ms;
    }
    printf("%.1f %.1f\n", median_of(wall, runs), median_of(cpu, runs));
    free(wall);
    free(cpu);
    return 0;
}
