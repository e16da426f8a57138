/* Loaded into the program with LD_PRELOAD by tolvane-window-timing: writes
   one line per buffer swap, "seconds width height", to the file named by
   TOLVANE_SWAP_LOG (seconds of CLOCK_MONOTONIC), then swaps as asked. */

#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static void (*swap)(Display*, GLXDrawable);
    static FILE* log;
    static int opened;
    if (swap == NULL)
        swap = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (!opened) {
        const char* path = getenv("TOLVANE_SWAP_LOG");
        log = path != NULL ? fopen(path, "w") : NULL;
        opened = 1;
    }
    swap(display, drawable);
    if (log != NULL) {
        struct timespec now;
        unsigned width = 0;
        unsigned height = 0;
        clock_gettime(CLOCK_MONOTONIC, &now);
        glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
        glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
        fprintf(log, "%.6f %u %u\n", (double)now.tv_sec + 1e-9 * (double)now.tv_nsec, width,
                height);
        fflush(log);
    }
}
