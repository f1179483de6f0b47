/*
 * Runs the dynamic loader of this very process with --list-diagnostics and turns its answer into a
 * LoaderDiagnostics. AskLoader finds the loader, collects its output through a pipe within limits
 * of time and size, and passes the text on only when it was read to its end.
 * ParseLoaderDiagnostics gathers the key=value lines first, decodes them with Quoted and Number,
 * and then derives the capability subdirectories, the older ones through LegacyNames. A failure on
 * the way gives no result rather than a partial one.
 */
#include "LoaderDiagnostics_posix.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>

extern char **environ;

namespace doctor {
namespace {

// The loader answers at once; a few seconds bound one that does not.
constexpr int kAnswerSeconds = 5;
// An answer that grows past this is dropped whole: the read loop ends before it has seen the end
// of the output.
constexpr std::size_t kMaxAnswer = 1 << 20;

// Takes off the quotes and undoes the escapes. An unquoted value, or a backslash followed by
// anything but a backslash, a quote or three octal digits, gives nothing.
std::optional<std::string> Quoted(const std::string &value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // The bound keeps the closing quote from being taken as the escaped character: in `"\"`
        // the second quote ends the value, so the escape is incomplete and the value is refused.
        if (i + 2 < value.size() && (value[i + 1] == '\\' || value[i + 1] == '"')) {
            out += value[++i];
            continue;
        }
        if (i + 4 >= value.size()) return std::nullopt;
        int c = 0;
        for (int k = 1; k <= 3; ++k) {
            const char d = value[i + static_cast<std::size_t>(k)];
            if (d < '0' || d > '7') return std::nullopt;
            c = c * 8 + (d - '0');
        }
        // \303 is 3*64 + 0*8 + 3 = 195 and fits a byte; \777 would be 511.
        if (c > 255) return std::nullopt;
        out += static_cast<char>(c);
        i += 3;
    }
    return out;
}

// Accepts "0x" and 1 to 16 lowercase hex digits; the limit of 18 characters keeps the shifts
// within 64 bits. "0x1f" gives 1*16 + 15 = 31.
std::optional<uint64_t> Number(const std::string &value) {
    if (value.size() < 3 || value.compare(0, 2, "0x") != 0 || value.size() > 18) return std::nullopt;
    uint64_t n = 0;
    for (std::size_t i = 2; i < value.size(); ++i) {
        const char c = value[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        n = n << 4 | static_cast<uint64_t>(digit);
    }
    return n;
}

// The legacy names that the loader combines under each directory (glibc up
// to 2.36, elf/dl-hwcaps.c): the hwcap bits that the mask keeps, lowest
// first, then the platform, then "tls". Later versions search none.
std::vector<std::string> LegacyNames(const LoaderDiagnostics &d, const std::string &version) {
    int major = 0, minor = 0;
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2 || major != 2 || minor >= 37) return {};
    // The names glibc gives the x86 hwcap bits it keeps (HWCAP_X86_64, HWCAP_X86_AVX512_1).
    static const char *const kBits[] = {nullptr, "x86_64", "avx512_1"};
    std::vector<std::string> names;
    const uint64_t kept = d.hwcap & d.hwcapImportant;
    for (unsigned bit = 0; bit < 64; ++bit)
        if ((kept & (uint64_t(1) << bit)) != 0) {
            // One unknown bit empties the whole list, platform and "tls" included. Kept bits 0x6
            // give "x86_64" and "avx512_1" before those two.
            if (bit >= sizeof kBits / sizeof *kBits || kBits[bit] == nullptr) return {}; // a bit of another processor
            names.push_back(kBits[bit]);
        }
    if (d.platform) names.push_back(*d.platform);
    names.push_back("tls");
    return names;
}

} // namespace

// Lines without '=' are skipped and keys that are not asked for do no harm. Of a repeated key the
// last value counts, while system directories add up in the order printed.
std::optional<LoaderDiagnostics> ParseLoaderDiagnostics(const std::string &text) {
    std::map<std::string, std::string> values;
    std::vector<std::string> systemDirs;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key.compare(0, 17, "path.system_dirs[") == 0) {
            const std::optional<std::string> dir = Quoted(value);
            // One unreadable directory voids the whole answer, since a search list with a gap
            // would mislead.
            if (!dir || dir->empty()) return std::nullopt;
            std::string trimmed = *dir;
            while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
            systemDirs.push_back(trimmed);
        } else {
            values[key] = value;
        }
    }
    // An absent key and a malformed value look the same to the callers: both give nothing.
    auto text_ = [&values](const char *key) -> std::optional<std::string> {
        const auto at = values.find(key);
        return at == values.end() ? std::nullopt : Quoted(at->second);
    };
    auto number = [&values](const char *key) -> std::optional<uint64_t> {
        const auto at = values.find(key);
        return at == values.end() ? std::nullopt : Number(at->second);
    };
    LoaderDiagnostics d;
    d.lib = text_("dl_dst_lib");
    d.platform = text_("dl_platform");
    const std::optional<std::string> version = text_("version.version");
    const std::optional<std::string> subdirs = text_("dl_hwcaps_subdirs");
    const std::optional<uint64_t> active = number("dl_hwcaps_subdirs_active");
    const std::optional<uint64_t> hwcap = number("dl_hwcap");
    const std::optional<uint64_t> important = number("dl_hwcap_important");
    // The platform and the important mask are not required. Without the mask no hwcap bit is kept,
    // so LegacyNames is left with the platform and "tls".
    if (!d.lib || !version || !subdirs || !active || !hwcap || systemDirs.empty()) return std::nullopt;
    d.systemDirs = systemDirs;
    d.hwcap = *hwcap;
    d.hwcapImportant = important.value_or(0);
    // The platform's bit: all ones when it has none.
    if (const std::optional<uint64_t> bit = number("dl_string_platform"); bit && *bit < 64) d.stringPlatform = int(*bit);
    d.isaLevels = number("x86.cpu_features.isa_1").value_or(1);
    // The levels in the loader's order, each tried when its bit is set.
    std::size_t index = 0;
    // The index counts every name, chosen or not, because it is the name's bit in the mask.
    // "x86-64-v4:x86-64-v3:x86-64-v2" with mask 0x6 gives v3 and v2. After the last name `from` is
    // size + 1, which ends the loop.
    for (std::size_t from = 0; !subdirs->empty() && from <= subdirs->size(); ++index) {
        std::size_t to = subdirs->find(':', from);
        if (to == std::string::npos) to = subdirs->size();
        if (index < 32 && (*active & (uint64_t(1) << index)) != 0) d.capabilities.hwcaps.push_back(subdirs->substr(from, to - from));
        from = to + 1;
    }
    // Must follow the assignments above: LegacyNames reads hwcap, hwcapImportant and platform from
    // `d`.
    d.capabilities.legacy = LegacyNames(d, *version);
    return d;
}

std::optional<LoaderDiagnostics> AskLoader() {
    // The loader that runs this program, as the kernel started it.
    Dl_info info{};
    // AT_BASE is the address where the kernel mapped the program's interpreter, and dladdr turns
    // it into a path. It is 0 when there is no interpreter, as in a static program.
    const unsigned long base = getauxval(AT_BASE);
    if (base == 0 || dladdr(reinterpret_cast<void *>(base), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] != '/')
        return std::nullopt;
    const std::string loader = info.dli_fname;
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes on its
    // standard output does not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char *argv[] = {const_cast<char *>(loader.c_str()), const_cast<char *>("--list-diagnostics"), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, loader.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before reading, or the pipe would never report its end.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds);
    while (text.size() <= kMaxAnswer) {
        // The time left is worked out anew each round, so interrupted calls and small reads cannot
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{out[0], POLLIN, 0};
        const int n = poll(&ready, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Only a read of 0 bytes, the end of the output, makes the answer complete; an error,
            // the deadline or the size limit does not.
            complete = got == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    // Ended either way: killed when it overran, and never waited for long.
    kill(child, SIGKILL);
    int status = 0;
    // Collects the child so that it does not stay a zombie, trying up to 100 times 10 ms apart,
    // about a second in all. This happens before the completeness check so that failures are
    // cleaned up too.
    for (int i = 0; i < 100; ++i) {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        if (waited == child || (waited < 0 && errno != EINTR)) break;
        poll(nullptr, 0, 10);
    }
    if (!complete) return std::nullopt;
    return ParseLoaderDiagnostics(text);
}

} // namespace doctor
