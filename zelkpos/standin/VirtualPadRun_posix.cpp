#include "VirtualPadRun.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "zelkpos.h"

extern char **environ;

namespace zelkpos_sim {
namespace {

constexpr std::size_t kMaxOutput = 4 << 20;
constexpr int kGraceSeconds = 30; // beyond the pad's own time limit

// zelkpos-pad beside this library, unless ZELKPOS_PAD_PROGRAM names another.
std::string PadProgram() {
    if (const char *program = std::getenv("ZELKPOS_PAD_PROGRAM")) return program;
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

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }

    // Read what the pad prints until it ends; never wait past the deadline.
    std::string printed;
    const long long deadline = NowMs() + (request.timeoutSeconds + kGraceSeconds) * 1000LL;
    bool stuck = false;
    for (;;) {
        const long long left = deadline - NowMs();
        if (left <= 0) {
            stuck = true;
            break;
        }
        pollfd fd {out[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (printed.size() < kMaxOutput) printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (stuck) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stuck || !WIFEXITED(status)) return std::nullopt;

    switch (WEXITSTATUS(status)) {
    case 0: {
        PadAnswer answer{0, ParseStrokes(printed)};
        if (answer.strokes.empty()) return std::nullopt; // confirmed without ink: not this pad
        return answer;
    }
    case 1:
        return PadAnswer{1, {}};
    case 7:
        return PadAnswer{7, {}};
    default:
        return std::nullopt;
    }
}

} // namespace zelkpos_sim
