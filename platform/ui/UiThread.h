#pragma once
#include <functional>

// Runs fn on the user-interface thread and waits until it has run: at once when
// called there, or when no user-interface thread has been set up.
void RunOnUiThread(const std::function<void()>& fn);
