#pragma once

class QWidget;

/// The program's window system: it starts the toolkit, makes the main window
/// and runs the event loop together with the scene graph's sensor queues.
class WindowSystem {
public:
    /// Width and height the main window opens with, pixels.
    static constexpr int defaultWidth = 1024;
    static constexpr int defaultHeight = 768;

    /// Starts the toolkit and the scene graph and returns the main window, or
    /// null, without a message, when no display can be opened. Call once.
    static QWidget* init(const char* appName, const char* className);

    static void show(QWidget* window);

    /// Runs until the main window is closed. Idle time goes to the scene
    /// graph's delay queue, so a scheduled one-shot sensor fires whenever no
    /// events are pending.
    static void mainLoop();
};
