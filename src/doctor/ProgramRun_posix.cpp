#include "ProgramRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace doctor {
namespace {

// How long a killed child is waited for.
constexpr int kReapSeconds = 2;

void WriteAll(int fd, const std::string &data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const ProgramRun &run, int out, int err, pid_t parent) {
    // Ends with the doctor, however the doctor ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // A group of its own, so that what the program starts ends with it.
    setpgid(0, 0);
    // A background group that writes to or reads from the terminal is
    // stopped (stty tostop): ignored, a write goes through and a read fails.
    // The signals the doctor's caller ignores are the program's defaults.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        struct sigaction action {};
        action.sa_handler = signal == SIGTTOU || signal == SIGTTIN ? SIG_IGN : SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    for (const std::string &name : run.unset) unsetenv(name.c_str());
    for (const auto &[name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(run.program.c_str()));
    for (const std::string &arg : run.args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execv(run.program.c_str(), argv.data());
    const std::string why = std::string("exec: ") + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, why);
    _exit(127);
}

// The trial's process while it runs, for the doctor's handlers of the
// signals that end it: the child and its group go first.
volatile sig_atomic_t gTrialChild = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void EndTrialAndDie(int signal) {
    const pid_t child = gTrialChild;
    if (child > 0) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

// While a trial runs, the signals that end the doctor end its child first;
// the handlers that were there come back afterwards.
class TrialGuard {
public:
    explicit TrialGuard(pid_t child) {
        gTrialChild = child;
        struct sigaction action {};
        action.sa_handler = EndTrialAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            // One that the doctor's caller ignores stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
    ~TrialGuard() {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous_[i], nullptr);
        gTrialChild = 0;
    }
    TrialGuard(const TrialGuard &) = delete;
    TrialGuard &operator=(const TrialGuard &) = delete;

private:
    struct sigaction previous_[std::size(kEndingSignals)] {};
};

// True once the child has ended; it is left unreaped, so that its number,
// which names its group, cannot pass to another process before the group is
// ended. `gone` when it was reaped by someone else.
bool Ended(pid_t child, bool &gone) {
    siginfo_t info {};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        gone = errno == ECHILD;
        return gone;
    }
    return info.si_pid == child;
}

} // namespace

std::string SignalName(int signal) {
    const char *abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "시그널 " + std::to_string(signal);
}

ProgramEnd RunProgram(const ProgramRun &run) {
    ProgramEnd end;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        end.startError = std::string("프로세스를 만들 수 없습니다: ") + std::strerror(errno);
        return end;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        end.startError = std::string("프로세스를 만들 수 없습니다: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return end;
    }
    // A caller that ignores SIGCHLD has its children reaped unseen, and
    // their statuses lost; for the run they are the default's.
    struct sigaction byDefault {}, previous {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &byDefault, &previous);
    // The ending signals wait until the guard knows the child.
    sigset_t ending, unblocked;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &unblocked);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) RunChild(run, out[1], err[1], parent);
    std::optional<TrialGuard> guard;
    if (child > 0) guard.emplace(child);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (child > 0) setpgid(child, child); // here too, so that the group exists whoever runs first
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        end.startError = std::string("프로세스를 만들 수 없습니다: ") + std::strerror(errno);
        close(out[0]);
        close(err[0]);
        sigaction(SIGCHLD, &previous, nullptr);
        return end;
    }
    end.started = true;
    end.pid = child;

    // Read until the child has ended and nothing more is there (a process
    // it started may hold the pipes open), or the time limit.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(run.seconds);
    const auto slow = started + std::chrono::seconds(1);
    int status = 0;
    bool ended = false, gone = false, told = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string *texts[2] = {&end.out, &end.err};
    const std::size_t limits[2] = {run.maxOutput, run.maxError};
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (!told && !ended && !run.slowNotice.empty() && now >= slow) {
            told = true;
            WriteAll(STDERR_FILENO, run.slowNotice + "\n");
        }
        if (!ended && now >= deadline) {
            end.timedOut = true;
            break;
        }
        if (!ended) ended = Ended(child, gone); // reaped by someone else: only what it wrote can tell
        if (fds[0].fd < 0 && fds[1].fd < 0) {
            if (ended) break;
            poll(nullptr, 0, 20);
            continue;
        }
        const int n = poll(fds, 2, ended ? 0 : 50);
        if (n == 0 && ended) break;
        if (n <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                if (texts[i]->size() < limits[i])
                    texts[i]->append(buffer, std::min(static_cast<std::size_t>(got), limits[i] - texts[i]->size()));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd &fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // Nothing left behind: the child when it overran, and whatever it
    // started in its group (one that leaves the group, a daemon that calls
    // setsid(), is out of reach); the child itself too, which may have moved
    // to another group. A process killed ends at once, unless it waits on a
    // device; it is waited for only so long.
    bool statusKnown = false;
    if (!gone) {
        kill(-child, SIGKILL);
        if (!ended) kill(child, SIGKILL);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(kReapSeconds);
        for (;;) {
            const pid_t waited = waitpid(child, &status, WNOHANG);
            if (waited == child) {
                statusKnown = true;
                break;
            }
            if ((waited < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= limit) break;
            poll(nullptr, 0, 10);
        }
    }
    guard.reset();
    sigaction(SIGCHLD, &previous, nullptr);
    if (end.timedOut || !statusKnown) return end;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    else if (WIFEXITED(status)) end.exited = true, end.code = WEXITSTATUS(status);
    return end;
}

} // namespace doctor
