/* Watches the real game's frames from outside its code: loaded with LD_PRELOAD, it wraps
 * SDL_RenderPresent and writes to the file named by TM_PROBE_LOG
 *   first-frame NS INDEX   the first presented picture that shows the start screen (a spot left of
 *                          the centre is dark), NS nanoseconds after TM_PROBE_T0 (the launcher's clock
 *                          reading right before exec), INDEX counting presents from 1;
 *   presents N NS          every 60th present, with its CLOCK_MONOTONIC time in ns;
 *   mark NAME NS           the start-up's milestones, NS after TM_PROBE_T0: the mixer opened
 *                          (audio), the window created (window), each renderer created (renderer).
 * The game's binary is not changed; without TM_PROBE_LOG the probe does nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct {
    int x, y, w, h;
} ProbeRect;

#define PIXELFORMAT_ARGB8888 0x16362004u

static long long nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static FILE* probeLog(void) {
    static FILE* log;
    static int opened;
    if (!opened) {
        const char* path = getenv("TM_PROBE_LOG");
        log = path ? fopen(path, "w") : NULL;
        opened = 1;
    }
    return log;
}

static long long sinceExec(void) {
    const char* t0 = getenv("TM_PROBE_T0");
    return nowNs() - (t0 ? atoll(t0) : 0);
}

static void mark(const char* name) {
    FILE* log = probeLog();
    if (!log) return;
    fprintf(log, "mark %s %lld\n", name, sinceExec());
    fflush(log);
}

typedef struct SDL_Window SDL_Window;

int Mix_OpenAudio(int frequency, uint16_t format, int channels, int chunksize) {
    static int (*real)(int, uint16_t, int, int);
    if (!real) real = dlsym(RTLD_NEXT, "Mix_OpenAudio");
    const int result = real(frequency, format, channels, chunksize);
    mark(result == 0 ? "audio" : "audio-failed");
    return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
    static SDL_Window* (*real)(const char*, int, int, int, int, uint32_t);
    if (!real) real = dlsym(RTLD_NEXT, "SDL_CreateWindow");
    SDL_Window* const window = real(title, x, y, w, h, flags);
    mark("window");
    return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, uint32_t flags) {
    static SDL_Renderer* (*real)(SDL_Window*, int, uint32_t);
    if (!real) real = dlsym(RTLD_NEXT, "SDL_CreateRenderer");
    SDL_Renderer* const renderer = real(window, index, flags);
    mark("renderer");
    return renderer;
}

/* A spot left of the stage's centre, clear of the labels: white on the empty first picture,
 * darkened by the start overlay. */
static int spotIsDark(SDL_Renderer* renderer) {
    static int (*readPixels)(SDL_Renderer*, const ProbeRect*, uint32_t, void*, int);
    static int (*outputSize)(SDL_Renderer*, int*, int*);
    if (!readPixels) readPixels = dlsym(RTLD_NEXT, "SDL_RenderReadPixels");
    if (!outputSize) outputSize = dlsym(RTLD_NEXT, "SDL_GetRendererOutputSize");
    int w = 0, h = 0;
    if (!readPixels || !outputSize || outputSize(renderer, &w, &h) != 0) return 0;
    const ProbeRect spot = {w / 4, h / 2, 1, 1};
    uint32_t pixel = 0xFFFFFFFFu;
    if (readPixels(renderer, &spot, PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return 0;
    const unsigned brightness = ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3;
    return brightness < 128;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    static long long presents;
    static int firstSeen;
    if (!real) real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    FILE* log = probeLog();
    const int look = log && !firstSeen && spotIsDark(renderer);
    real(renderer);
    if (!log) return;
    ++presents;
    if (look) {
        fprintf(log, "first-frame %lld %lld\n", sinceExec(), presents);
        fflush(log);
        firstSeen = 1;
    }
    if (presents % 60 == 0) {
        fprintf(log, "presents %lld %lld\n", presents, nowNs());
        fflush(log);
    }
}
