// Loaded into the program with LD_PRELOAD by tolvane-window-timing: writes
// one line per buffer swap to the file named by TOLVANE_SWAP_LOG,
//     seconds width height filled steer0 steer1
// (seconds of CLOCK_MONOTONIC; the window's size; 1 if the frame reached
// the window's top right pixel, 0 if GL drew it into a smaller buffer, as a
// first frame drawn at the size the window had before it was laid out;
// each car's front-left wheel turned from its chassis, degrees, positive
// to the left, as the frame shows it, or nan where the scene has no such
// car), then swaps as asked.

#include "vehicle/carNodeName.h"

#include <Inventor/SbLinear.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int cars = 2;

/// The pose of the named body of the program's scene: the first matrix
/// transform under its separator.
const SoMatrixTransform* poseOf(const std::string& name)
{
    const auto* body = dynamic_cast<SoSeparator*>(SoNode::getByName(name.c_str()));
    for (int i = 0; body != nullptr && i < body->getNumChildren(); ++i)
        if (const auto* t = dynamic_cast<SoMatrixTransform*>(body->getChild(i)))
            return t;
    return nullptr;
}

/// The front-left wheel's axle, its local x, in the chassis's frame: turned
/// about the chassis's up axis by the steering, whatever the wheel's spin.
double steeringDegrees(int car)
{
    const SoMatrixTransform* wheel = poseOf(carNodeName(car, "FrontLeftWheel"));
    const SoMatrixTransform* chassis = poseOf(carNodeName(car, "Chassis"));
    if (wheel == nullptr || chassis == nullptr)
        return std::nan("");
    // Row-vector matrices: row i is local axis i in world coordinates.
    const SbMatrix& w = wheel->matrix.getValue();
    const SbMatrix& c = chassis->matrix.getValue();
    const SbVec3f axle(w[0][0], w[0][1], w[0][2]);
    const SbVec3f right(c[0][0], c[0][1], c[0][2]);
    const SbVec3f back(c[2][0], c[2][1], c[2][2]);
    // Turned left, about +y, local x goes toward the chassis's -z.
    return std::atan2(-axle.dot(back), axle.dot(right)) * 180.0 / M_PI;
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using Swap = void (*)(Display*, GLXDrawable);
    static Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static FILE* log = [] {
        const char* path = std::getenv("TOLVANE_SWAP_LOG");
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    unsigned width = 0;
    unsigned height = 0;
    // A pixel outside the buffer GL draws into is not read: the marker
    // stays. The window has no alpha, so a pixel read has alpha 255.
    GLubyte corner[4] = {0, 0, 0, 0};
    double steer[cars] = {};
    if (log != nullptr) {
        glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
        glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
        if (glXGetCurrentContext() != nullptr && width > 0 && height > 0) {
            glReadPixels(static_cast<GLint>(width) - 1, static_cast<GLint>(height) - 1, 1, 1,
                         GL_RGBA, GL_UNSIGNED_BYTE, corner);
        }
        for (int car = 0; car < cars; ++car)
            steer[car] = steeringDegrees(car);
    }
    swap(display, drawable);
    if (log != nullptr) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(log, "%.6f %u %u %d %.3f %.3f\n",
                     static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec),
                     width, height, corner[3] != 0, steer[0], steer[1]);
        std::fflush(log);
    }
}
