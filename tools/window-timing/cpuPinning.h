#pragma once

#include <sched.h>

#include <functional>
#include <string>

/// The CPUs of a list such as "12" or "12,13"; false if it names none.
bool parseCpus(const std::string& list, cpu_set_t& cpus);

/// Runs body with this thread on the listed CPUs (any if the list is
/// empty), so that a process it starts inherits them; then puts it back.
void pinnedTo(const std::string& list, const std::function<void()>& body);
