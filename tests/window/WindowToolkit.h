#pragma once

#include "tools/xharness/XvfbServer.h"

class QWidget;

/// The window layer's toolkit, started once in this process on a private X
/// server with its main window. Qt ends the process when its display goes
/// away, so both stay until the process ends, the server ending with it.
struct WindowToolkit {
    XvfbServer* server = nullptr;
    QWidget* window = nullptr; ///< null if the toolkit could not start

    /// The one of this process, started on the first call.
    static WindowToolkit& shared(const char* appName);
};
