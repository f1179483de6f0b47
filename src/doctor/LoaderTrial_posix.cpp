#include "LoaderTrial.h"

#include "ElfFile_posix.h"
#include "ElfImage.h"
#include "Loader.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace doctor {
namespace {

// A load that has not ended by then is stopped: the loader waits on nothing
// for so long.
constexpr int kTrialSeconds = 10;
// A load still going after this long is announced on standard error.
constexpr int kQuietSeconds = 1;
constexpr char kLoadingText[] = "라이브러리를 불러오는 중…";
// How long a killed child is waited for.
constexpr int kReapSeconds = 2;
// The child's report: fields separated by NUL, ending with kEnd, so that a
// report cut short by a crash is never taken for one.
constexpr char kLoaded[] = "loaded";
constexpr char kFailed[] = "failed";
constexpr char kEnd[] = "end";
// The file that the child was loading, when it crashed or overran.
constexpr char kAt[] = "at";
// The parent asks the child where it stands with this signal at the time
// limit, and waits that long for the answer.
constexpr int kAskSignal = SIGUSR1;
constexpr auto kAskTime = std::chrono::milliseconds(300);
constexpr std::size_t kMaxReport = 1 << 20;

void WriteAll(int fd, const std::string &data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// In the child: where its report goes, and the last object loaded before
// the library, so that the object after it is the library being loaded.
int gReport = -1;
const link_map *gBefore = nullptr;

// In the child, on a fatal signal or when the parent asks at the time limit:
// the file the loader is loading, as its own list of objects names it. Only
// calls that a signal handler may make.
void ReportWhere(int signal) {
    const link_map *map = gBefore != nullptr ? gBefore->l_next : nullptr;
    if (map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
        const ssize_t ignored[] = {write(gReport, kAt, sizeof kAt), write(gReport, map->l_name, std::strlen(map->l_name) + 1),
                                   write(gReport, "", 1), write(gReport, kEnd, sizeof kEnd - 1)};
        static_cast<void>(ignored);
    }
    // The handler was reset: the signal now does what it does by default.
    if (signal != kAskSignal) raise(signal);
}

[[noreturn]] void RunChild(int report, pid_t parent, const char *fileName, const std::vector<std::string> &names) {
    // Ends with the doctor, however the doctor ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // A group of its own, so that what the library starts ends with it.
    setpgid(0, 0);
    // A background group that writes to or reads from the terminal is
    // stopped (stty tostop): ignored, a write goes through and a read fails.
    for (const int signal : {SIGTTOU, SIGTTIN}) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signal, &ignore, nullptr);
    }
    // Whatever the library prints stays out of the doctor's report.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Die by the signal itself, not in a handler that a runtime (a
    // sanitizer) installed in the doctor, so that the parent sees which;
    // first say which file the loader was loading.
    gReport = report;
    for (gBefore = _r_debug.r_map; gBefore != nullptr && gBefore->l_next != nullptr;) gBefore = gBefore->l_next;
    for (const int signal : {SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = ReportWhere;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ask {};
    ask.sa_handler = ReportWhere;
    ask.sa_flags = SA_RESTART;
    sigaction(kAskSignal, &ask, nullptr);
    DynamicLibrary library;
    std::string error;
    std::string message;
    if (library.load(fileName, error)) {
        std::string found;
        for (const std::string &name : names) found += library.symbol(name.c_str()) != nullptr ? '1' : '0';
        message = std::string(kLoaded) + '\0' + library.file() + '\0' + found;
    } else {
        message = std::string(kFailed) + '\0' + error + '\0';
    }
    WriteAll(report, message + '\0' + kEnd);
    // No destructors, no exit handlers: they belong to the parent.
    _exit(0);
}

// Reads the child's report into `trial`; false when it is incomplete.
bool ReadReport(const std::string &message, std::size_t names, LoadTrial &trial) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(message.substr(start, end - start));
    fields.push_back(message.substr(start));
    if (fields.size() != 4 || fields[3] != kEnd) return false;
    if (fields[0] == kAt) {
        // Not the load's end: only the file it was at when it crashed or overran.
        trial.file = fields[1];
        return false;
    }
    if (fields[0] == kFailed) {
        trial.error = fields[1];
        return true;
    }
    if (fields[0] != kLoaded || fields[2].size() != names) return false;
    trial.loaded = true;
    trial.file = fields[1];
    for (const char c : fields[2]) trial.found.push_back(c == '1');
    return true;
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

std::string SignalName(int signal) {
    const char *abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "시그널 " + std::to_string(signal);
}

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

FileJudgement JudgeLibraryFile(const std::string &path, const BinaryFormat &, const BinaryFormat &own) {
    using Answer = FileJudgement::Answer;
    FileJudgement judgement;
    const ElfHost host{own.bits, own.little, own.machine};
    std::string why;
    int error = 0;
    const bool opened = WithElfFile(
        path,
        [&](const ReadAt &read, uint64_t size) {
            const ElfJudgement elf = JudgeElf(read, size, host);
            judgement.answer = elf.answer == ElfJudgement::Answer::Takes   ? Answer::Takes
                               : elf.answer == ElfJudgement::Answer::Skips ? Answer::Skips
                                                                           : Answer::Refuses;
            judgement.why = elf.why;
            judgement.cutShort = elf.cutShort;
        },
        why, error);
    if (!opened) {
        // A file it cannot open (not allowed, a symbolic link loop, gone
        // meanwhile) is passed over, as one that is not there; one it opens
        // and cannot read (a directory) stops the loader with an error.
        judgement.answer = error != 0 ? Answer::Skips : Answer::Refuses;
        judgement.unopened = error != 0;
        judgement.why = why;
    }
    return judgement;
}

LoadTrial TryLoad(const char *fileName, const std::vector<std::string> &names) {
    LoadTrial trial;
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        trial.ended = std::string("시험할 프로세스를 만들 수 없습니다: ") + std::strerror(errno);
        return trial;
    }
    // A caller that ignores SIGCHLD has its children reaped unseen, and
    // their statuses lost; for the trial they are the default's.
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
    if (child == 0) {
        close(pipe[0]);
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        RunChild(pipe[1], parent, fileName, names);
    }
    std::optional<TrialGuard> guard;
    if (child > 0) guard.emplace(child);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (child > 0) setpgid(child, child); // here too, so that the group exists whoever runs first
    close(pipe[1]);
    if (child < 0) {
        trial.ended = std::string("시험할 프로세스를 만들 수 없습니다: ") + std::strerror(errno);
        close(pipe[0]);
        sigaction(SIGCHLD, &previous, nullptr);
        return trial;
    }

    // Read until the report ends, or the child has ended and nothing more
    // is there (a process the library started may hold the pipe open).
    const auto started = std::chrono::steady_clock::now();
    std::string message;
    int status = 0;
    bool ended = false;
    bool gone = false;
    bool timedOut = false;
    bool told = false;
    bool asked = false;
    auto deadline = started + std::chrono::seconds(kTrialSeconds);
    const auto slow = started + std::chrono::seconds(kQuietSeconds);
    for (;;) {
        // A load that takes long says so, once, where the report does not go.
        if (!told && !ended && std::chrono::steady_clock::now() >= slow) {
            told = true;
            WriteAll(STDERR_FILENO, std::string(kLoadingText) + " (" + fileName + ", 최대 " +
                                        std::to_string(kTrialSeconds) + "초)\n");
        }
        // More than any report, or past the limit: the trial is over. At the
        // limit the child is first asked which file it is loading.
        const auto now = std::chrono::steady_clock::now();
        if (message.size() > kMaxReport || (now >= deadline && (ended || asked))) {
            timedOut = !ended || asked;
            break;
        }
        if (now >= deadline) {
            asked = true;
            kill(child, kAskSignal);
            deadline = now + kAskTime;
        }
        if (!ended) ended = Ended(child, gone); // reaped by someone else: only the report can tell
        pollfd ready{pipe[0], POLLIN, 0};
        const int n = poll(&ready, 1, ended ? 0 : 50);
        if (n > 0) {
            char buffer[4096];
            const ssize_t got = read(pipe[0], buffer, sizeof buffer);
            if (got > 0) {
                message.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) break;
        } else if (n == 0 && ended) {
            break;
        }
    }
    close(pipe[0]);
    // A child that closed the pipe still has until the time limit to end.
    while (!ended && !timedOut) {
        if (Ended(child, gone)) ended = true;
        else if (std::chrono::steady_clock::now() >= deadline) timedOut = true;
        else poll(nullptr, 0, 20);
    }
    // Nothing left behind: the child when it overran, and whatever the
    // library started in its group (one that leaves the group, a daemon
    // that calls setsid(), is out of reach); then the child waited for.
    // The child itself too: a library may have moved it to another group.
    // A process killed ends at once, unless it waits on a device; it is
    // waited for only so long.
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

    if (ReadReport(message, names.size(), trial)) return trial;
    // Found through a relative directory, the loader's name is relative.
    if (!trial.file.empty() && trial.file[0] != '/') {
        char current[4096];
        if (getcwd(current, sizeof current) != nullptr) trial.file = std::string(current) + "/" + trial.file;
    }
    if (timedOut)
        trial.ended = std::to_string(kTrialSeconds) + "초 안에 끝나지 않아 멈췄습니다";
    else if (statusKnown && WIFSIGNALED(status))
        trial.ended = SignalName(WTERMSIG(status)) + " 시그널로 죽었습니다";
    else if (statusKnown && WIFEXITED(status))
        trial.ended = "알리지 않고 상태 " + std::to_string(WEXITSTATUS(status)) + "(으)로 끝났습니다";
    else
        trial.ended = "알리지 않고 끝났습니다";
    return trial;
}

} // namespace doctor
