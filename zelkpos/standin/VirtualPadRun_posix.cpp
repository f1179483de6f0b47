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

// The group to end when the caller dies; set in the guard before its handler.
volatile sig_atomic_t guardedGroup = 0;

void EndGuardedGroup(int) {
    kill(-guardedGroup, SIGKILL);
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Moves `fd` to a number of at least `floor`, keeping it open across exec.
int Above(int fd, int floor) {
    return fd < 0 ? -1 : fcntl(fd, F_DUPFD, floor);
}

// The guard, the first process started: it leads the pad's process group,
// runs the pad program in it and waits for it. Should the caller die first,
// the guard ends the whole group, the program and whatever it started. Once
// the program has ended, the guard ends what it left behind, reports the
// program's wait status on `status` and exits: the caller learns how the
// program ended even where it cannot wait for its own children (SIGCHLD
// ignored). Only async-signal-safe calls here: the caller may have threads.
[[noreturn]] void Guard(pid_t caller, pid_t callerGroup, const char *program, char *const *argv, int output,
                        int input, int status) {
    setpgid(0, 0);
    guardedGroup = getpid();
    SetHandler(SIGTERM, EndGuardedGroup);
    SetHandler(SIGCHLD, SIG_DFL); // the caller may ignore it; the guard waits for its child
    // The group is in the background of the caller's terminal. Under "stty
    // tostop" the program's first line to standard error there (Qt's
    // warnings) would stop it until the time limit ends it: ignored, the
    // signal lets the line through, and the program inherits that.
    SetHandler(SIGTTOU, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != caller) EndGuardedGroup(0);

    // Standard input from /dev/null, output into the pipe, status on 3; none
    // of the caller's other files. The pipe may sit at 0 or 1 (a caller
    // started with its standard streams closed): move everything up first.
    output = Above(output, 4);
    input = Above(input, 4);
    status = Above(status, 4);
    if (output < 0 || status < 0 || (input >= 0 && dup2(input, STDIN_FILENO) < 0) ||
        dup2(output, STDOUT_FILENO) < 0 || dup2(status, 3) < 0 || fcntl(3, F_SETFD, FD_CLOEXEC) != 0)
        _exit(127);
    if (close_range(4, ~0U, 0) != 0)
        for (int fd = 4; fd < 4096; ++fd) close(fd);

    const pid_t pad = fork();
    if (pad == 0) {
        SetHandler(SIGTERM, SIG_DFL);
        execve(program, argv, environ);
        _exit(127);
    }
    close(STDOUT_FILENO); // the caller reads to the end of the program's output, not the guard's
    int waitStatus = 0;
    if (pad < 0) waitStatus = 127 << 8;
    while (pad > 0 && waitpid(pad, &waitStatus, 0) < 0)
        if (errno != EINTR) _exit(127);
    // The group's number stays this process's while it steps out to end the rest.
    if (setpgid(0, callerGroup) == 0) kill(-guardedGroup, SIGKILL);
    if (write(3, &waitStatus, sizeof waitStatus) != static_cast<ssize_t>(sizeof waitStatus)) _exit(127);
    _exit(0);
}

// Starts the guard, which starts the program; the program's output into one
// pipe, its wait status into another.
pid_t Start(const std::string &program, std::vector<char *> &argv, int &output, int &status) {
    int out[2];
    int done[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    if (pipe2(done, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t caller = getpid();
    const pid_t callerGroup = getpgrp();
    const pid_t pid = fork();
    if (pid == 0) Guard(caller, callerGroup, program.c_str(), argv.data(), out[1], null, done[1]);
    if (pid > 0) setpgid(pid, pid); // also here, so that the group exists whoever runs first
    if (null >= 0) close(null);
    close(out[1]);
    close(done[1]);
    if (pid < 0) {
        close(out[0]);
        close(done[0]);
        return -1;
    }
    output = out[0];
    status = done[0];
    return pid;
}

// True once the process has ended; it is left unreaped, so that its group
// cannot pass to another process before it is ended.
bool Ended(pid_t pid, bool &gone) {
    siginfo_t info {};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        gone = errno != EINTR; // reaped already (SIGCHLD ignored): the guard's report tells the rest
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
    int statusPipe = -1;
    const pid_t pid = Start(program, argv, output, statusPipe);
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

    // At the limit the whole group goes (past it, the guard has ended what the
    // program left behind); then the rest of the output.
    if (!gone) kill(-pid, SIGKILL);
    const long long drainUntil = NowMs() + kDrainMs;
    while (ended && open && NowMs() < drainUntil) {
        pollfd fd {output, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(drainUntil - NowMs())) > 0) open = ReadSome(output, printed, overflow);
    }
    close(output);
    while (!gone && waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The guard reports before it exits; nothing there means it did not see the program end.
    int status = 0;
    const bool reported = read(statusPipe, &status, sizeof status) == static_cast<ssize_t>(sizeof status);
    close(statusPipe);
    if (!ended || !reported || overflow || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return ParsePadAnswer(printed);
}

} // namespace zelkpos_sim
