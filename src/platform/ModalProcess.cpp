#include "platform/ModalProcess.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

namespace {

// Shared with the signal handler, which may run on any of the process's threads.
volatile std::sig_atomic_t terminationAsked = 0;
volatile std::sig_atomic_t modalGroup = 0;

extern "C" void onTermination(int) {
    terminationAsked = 1;
    const pid_t group = modalGroup;
    if (group > 0) kill(-group, SIGKILL);
}

// Our handler for SIGTERM and SIGINT while the modal is up; whatever was there before (SDL's own,
// which only queues a quit event) afterwards.
class TerminationHandler {
public:
    TerminationHandler() {
        terminationAsked = 0;
        modalGroup = 0;
        struct sigaction ours {};
        ours.sa_handler = onTermination;
        sigemptyset(&ours.sa_mask);
        sigaction(SIGTERM, &ours, &oldTerm_);
        sigaction(SIGINT, &ours, &oldInt_);
    }
    ~TerminationHandler() {
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGINT, &oldInt_, nullptr);
        modalGroup = 0;
    }
    TerminationHandler(const TerminationHandler&) = delete;
    TerminationHandler& operator=(const TerminationHandler&) = delete;

private:
    struct sigaction oldTerm_ {};
    struct sigaction oldInt_ {};
};

// The child: a process group of its own, so that whatever the modal starts in turn (SDL shows its
// box from a further child) ends with it; gone as well if the game is killed outright.
[[noreturn]] void runAsChild(const std::function<void()>& modal, pid_t game) {
    setpgid(0, 0);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != game) _exit(0);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    modal();
    // The game's copy of everything is not ours to clean up.
    _exit(0);
}

}  // namespace

bool ModalProcess::run(const std::function<void()>& modal) {
    std::optional<TerminationHandler> handler(std::in_place);
    const pid_t game = getpid();
    const pid_t child = fork();
    if (child == 0) runAsChild(modal, game);
    if (child < 0) {
        handler.reset();
        modal();
        return true;
    }
    setpgid(child, child);  // as the child does itself: whichever comes first
    modalGroup = child;
    if (terminationAsked) kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return !terminationAsked;
}

}  // namespace platform
