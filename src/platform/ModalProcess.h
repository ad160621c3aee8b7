#pragma once
#include <functional>

namespace platform {

// A modal dialog runs its own event loop until the user closes it, and meanwhile nothing in the
// game answers a request to end (SIGTERM, or SIGINT from Ctrl+C). So it is shown from a process of
// its own: the game waits for it, and a termination signal ends that process, with everything it
// started, and the wait at once.
class ModalProcess {
public:
    // Runs `modal` in a child process and waits for it to return. True when it did; false when a
    // SIGTERM or SIGINT to this process ended it first. Where no process can be started, `modal`
    // runs here and signals wait for it.
    static bool run(const std::function<void()>& modal);
};

}  // namespace platform
