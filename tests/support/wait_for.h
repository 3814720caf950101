#pragma once
#include <functional>

// Runs the event loop until `done` holds or `ms` milliseconds have passed; whether it holds.
bool WaitFor(const std::function<bool()>& done, int ms = 20000);
