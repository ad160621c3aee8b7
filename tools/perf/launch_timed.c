/* Reads CLOCK_MONOTONIC, puts it into TM_PROBE_T0 and execs the command: the probe's start-up
 * figure then runs from the exec of the game's binary. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: launch_timed PROGRAM [ARGS...]\n");
        return 2;
    }
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char value[32];
    snprintf(value, sizeof value, "%lld", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    setenv("TM_PROBE_T0", value, 1);
    execv(argv[1], argv + 1);
    perror("exec");
    return 127;
}
