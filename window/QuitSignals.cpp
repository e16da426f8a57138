#include "window/QuitSignals.h"

#include <Inventor/Qt/SoQt.h>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

/// The pipe between the handler and the loop: read end, write end.
int pipeEnds[2] = {-1, -1};
/// Set by the loop when it reads the pipe, never by the handler.
int receivedSignal = 0;

void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal for the loop.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuitSignals::install(std::initializer_list<int> numbers)
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Lives as long as the application.
    static QSocketNotifier* const notifier =
        new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char byte = 0;
        while (read(pipeEnds[0], &byte, 1) == 1) {
            if (receivedSignal == 0)
                receivedSignal = byte;
        }
        SoQt::exitMainLoop();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : numbers)
        sigaction(number, &action, nullptr);
}

int QuitSignals::received()
{
    return receivedSignal;
}
