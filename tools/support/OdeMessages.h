#pragma once

// Counts the messages ODE reports while it lives, instead of letting them go
// to standard error. dWorldStep's solver reports a failed step this way
// ("LCP internal error") and goes on with part of the step's forces left
// out; nothing else tells of it.

#include <string>

class OdeMessages {
public:
    OdeMessages();
    ~OdeMessages();
    OdeMessages(const OdeMessages&) = delete;
    OdeMessages& operator=(const OdeMessages&) = delete;

    long count() const;
    /// The first message, empty if none came.
    std::string first() const;
};
