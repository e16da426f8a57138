/* Loaded into the program with LD_PRELOAD by tolvane-window-timing: writes
   one line per buffer swap, "seconds width height filled", to the file named
   by TOLVANE_SWAP_LOG (seconds of CLOCK_MONOTONIC; the window's size; 1 if
   the frame reached the window's top right pixel, 0 if GL drew it into a
   smaller buffer, as a first frame drawn at the size the window had before
   it was laid out), then swaps as asked. */

#define _GNU_SOURCE
#include <GL/gl.h>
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
    unsigned width = 0;
    unsigned height = 0;
    /* A pixel outside the buffer GL draws into is not read: the marker
       stays. The window has no alpha, so a pixel read has alpha 255. */
    GLubyte corner[4] = {0, 0, 0, 0};
    if (log != NULL) {
        glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
        glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
        if (glXGetCurrentContext() != NULL && width > 0 && height > 0) {
            glReadPixels((GLint)width - 1, (GLint)height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         corner);
        }
    }
    swap(display, drawable);
    if (log != NULL) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        fprintf(log, "%.6f %u %u %d\n", (double)now.tv_sec + 1e-9 * (double)now.tv_nsec, width,
                height, corner[3] != 0);
        fflush(log);
    }
}
