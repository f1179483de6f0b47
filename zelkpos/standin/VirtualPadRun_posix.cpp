#include "VirtualPadRun.h"

#include "Settings.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "zelkpos.h"

extern char **environ;

namespace zelkpos_sim {
namespace {

constexpr std::size_t kMaxOutput = 4 << 20;
constexpr int kDrainMs = 2000; // for the output once the group is ended

// zelkpos-pad beside this library, unless ZELKPOS_PAD_PROGRAM names another.
std::string PadProgram() {
    if (std::string program = PadProgramSetting(); !program.empty()) return program;
    Dl_info info {};
    if (dladdr(reinterpret_cast<void *>(&ZELK_POS_TRANS), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/zelkpos-pad";
}

std::string Hex(const std::string &bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

long long NowMs() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Starts the program in a process group of its own, its output into a pipe.
// It is ended with the caller, should the caller die first.
pid_t Start(const std::string &program, std::vector<char *> &argv, int &output) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls here: the caller may have threads.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (dup2(out[1], STDOUT_FILENO) < 0 || (null >= 0 && dup2(null, STDIN_FILENO) < 0)) _exit(127);
        // A caller started with its standard streams closed gets the pipe
        // at those very numbers, where dup2 leaves close-on-exec set.
        if (out[1] == STDOUT_FILENO) fcntl(STDOUT_FILENO, F_SETFD, 0);
        if (null == STDIN_FILENO) fcntl(STDIN_FILENO, F_SETFD, 0);
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid); // also here, so that the group exists whoever runs first
    if (null >= 0) close(null);
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return -1;
    }
    output = out[0];
    return pid;
}

// True once the process has ended; it is left unreaped, so that its group
// cannot pass to another process before it is ended.
bool Ended(pid_t pid, bool &gone) {
    siginfo_t info {};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        gone = errno != EINTR; // not our child any more (SIGCHLD ignored): nothing to wait for
        return gone;
    }
    return info.si_pid == pid;
}

// Reads what is there; false at the end of the output.
bool ReadSome(int fd, std::string &printed, bool &overflow) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    if (printed.size() + static_cast<std::size_t>(n) > kMaxOutput) overflow = true;
    else printed.append(buffer, static_cast<std::size_t>(n));
    return true;
}

} // namespace

std::optional<PadAnswer> RunVirtualPad(const PadRequest &request) {
    const std::string program = PadProgram();
    if (program.empty()) return std::nullopt;
    const std::string keys = std::to_string(request.keys[0]) + "," + std::to_string(request.keys[1]) + "," +
                             std::to_string(request.keys[2]);
    std::vector<std::string> args = {program, "--record", Hex(request.record), "--port", request.port,
                                     "--keys", keys, "--path", request.path,
                                     "--timeout", std::to_string(request.timeoutSeconds)};
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int output = -1;
    const pid_t pid = Start(program, argv, output);
    if (pid < 0) return std::nullopt;

    // The limit holds on the process, whatever it does with its output.
    const long long deadline = NowMs() + (request.timeoutSeconds + kPadGraceSeconds) * 1000LL;
    std::string printed;
    bool open = true, overflow = false, gone = false, ended = false;
    while (!(ended = Ended(pid, gone)) && NowMs() < deadline) {
        const int wait = static_cast<int>(std::min(deadline - NowMs(), open ? 200LL : 50LL));
        pollfd fd {output, POLLIN, 0};
        if (poll(&fd, open ? 1 : 0, wait < 0 ? 0 : wait) > 0) open = ReadSome(output, printed, overflow);
    }

    // Whatever the pad started goes with it; then the rest of its output.
    if (!gone) kill(-pid, SIGKILL);
    const long long drainUntil = NowMs() + kDrainMs;
    while (ended && open && NowMs() < drainUntil) {
        pollfd fd {output, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(drainUntil - NowMs())) > 0) open = ReadSome(output, printed, overflow);
    }
    close(output);
    int status = 0;
    while (!gone && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || gone || overflow || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return ParsePadAnswer(printed);
}

} // namespace zelkpos_sim
