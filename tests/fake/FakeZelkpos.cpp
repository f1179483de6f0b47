#include "FakeZelkpos.h"

#include "zelkpos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace fake {
namespace {

struct Answer {
    int32_t result;
    std::optional<std::string> reply;
};

std::vector<Call> &MutableCalls() {
    static std::vector<Call> calls;
    return calls;
}

std::function<void()> &During() {
    static std::function<void()> action;
    return action;
}

std::deque<Answer> &Answers() {
    static std::deque<Answer> answers;
    return answers;
}

// When ZELKPOS_FAKE_LOG names a file, each call is appended to it as one
// line, so a program that loaded this library in place of the real one can
// be checked from outside.
void Log(const Call &call) {
    const char *file = std::getenv("ZELKPOS_FAKE_LOG");
    if (file == nullptr) return;
    std::FILE *out = std::fopen(file, "a");
    if (out == nullptr) return;
    switch (call.entry) {
    case Entry::SetKey:
        std::fprintf(out, "key %d %d %d\n", call.keys[0], call.keys[1], call.keys[2]);
        break;
    case Entry::SetPath:
        std::fprintf(out, "path %s\n", call.path.c_str());
        break;
    case Entry::Trans: {
        std::fprintf(out, "trans %d", call.code);
        const std::size_t length = strnlen(call.request.data(), call.request.size());
        for (std::size_t i = 0; i < length; ++i)
            std::fprintf(out, " %02X", static_cast<unsigned char>(call.request[i]));
        std::fprintf(out, "\n");
        break;
    }
    }
    std::fclose(out);
}

void Record(Call call) {
    Log(call);
    MutableCalls().push_back(std::move(call));
}

} // namespace

void Reset() {
    MutableCalls().clear();
    Answers().clear();
    During() = nullptr;
}

void DuringTransaction(std::function<void()> action) {
    During() = std::move(action);
}

const std::vector<Call> &Calls() {
    return MutableCalls();
}

void Script(int32_t result, std::optional<std::string> reply) {
    Answers().push_back({result, std::move(reply)});
}

// When ZELKPOS_FAKE_CHATTER is set, the library prints on standard output,
// as some vendors' libraries do: as it loads (into the buffer, as printf
// leaves it; flushed at once, out of the process before the program's main
// begins, when the setting is "flush") and on every call (flushed at once).
void Chatter(const char *what, bool flush) {
    const char *chatter = std::getenv("ZELKPOS_FAKE_CHATTER");
    if (chatter == nullptr) return;
    std::printf("zelkpos: %s\n", what);
    if (flush || std::strcmp(chatter, "flush") == 0) std::fflush(stdout);
}

const struct Loaded {
    Loaded() { Chatter("loaded", false); }
} loaded;

} // namespace fake

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t code, const char *request, char *reply) {
    fake::Chatter("ZELK_POS_TRANS", true);
    fake::Call call;
    call.code = code;
    call.request.assign(request, POS_BUF_SIZE);
    // The initialisation's reply area is not cleared by its owner; only the
    // signature request's is worth recording.
    if (code == POS_SIGN) call.replyOnEntry.assign(reply, POS_BUF_SIZE);
    fake::Record(std::move(call));
    if (const auto &during = fake::During()) during();

    if (fake::Answers().empty()) return 0;
    const fake::Answer answer = fake::Answers().front();
    fake::Answers().pop_front();
    if (answer.reply) std::memcpy(reply, answer.reply->data(), std::min<std::size_t>(answer.reply->size(), POS_BUF_SIZE));
    return answer.result;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t confirm, int32_t cancel, int32_t correct) {
    fake::Chatter("CallPosSetKey", true);
    fake::Call call;
    call.entry = fake::Entry::SetKey;
    call.keys = {confirm, cancel, correct};
    fake::Record(std::move(call));
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *path) {
    fake::Chatter("CallPosSetPath", true);
    fake::Call call;
    call.entry = fake::Entry::SetPath;
    call.path = path;
    fake::Record(std::move(call));
    return 0;
}

} // extern "C"
