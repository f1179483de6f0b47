// The stand-in for the payment network's POS library: a pad that checks the
// records it is sent and, when asked for a signature, signs by itself.
#include "zelkpos.h"

#include "NativeFile.h"
#include "RecordCheck.h"
#include "Script.h"
#include "Signature.h"
#include "VirtualPadRun.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Result codes the pad answers with.
constexpr int32_t kMalformedInit = -1;
constexpr int32_t kNotConnected = 9;
constexpr int32_t kDeviceDataError = 10;
constexpr int32_t kFormatError = 11;

struct PadState {
    bool initialised = false;
    std::string port;
    int32_t keys[3] = {13, 27, 8};
    std::string signDir;
};

PadState &Pad() {
    static PadState pad;
    return pad;
}

// A setting of the stand-in; empty when it is not set.
std::string Setting(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

// ZELKPOS_PAD: "virtual" (a person signs on the virtual pad) or "auto" (the
// pad signs by itself); by default virtual where a display is available.
bool UseVirtualPad() {
    const std::string mode = Setting("ZELKPOS_PAD");
    if (!mode.empty()) return mode == "virtual";
#ifdef _WIN32
    return false;
#else
    return !Setting("DISPLAY").empty() || !Setting("WAYLAND_DISPLAY").empty();
#endif
}

// ZELKPOS_PAD_TIMEOUT: seconds the virtual pad waits for a key (120).
int PadTimeoutSeconds() {
    const long seconds = std::strtol(Setting("ZELKPOS_PAD_TIMEOUT").c_str(), nullptr, 10);
    return seconds > 0 && seconds <= 86400 ? static_cast<int>(seconds) : 120;
}

// The customer's signature: from a person at the virtual pad, or drawn by
// the simulator. A result other than 0 ends the request.
int32_t TakeSignature(const std::string &record, const std::string &amount, zelkpos_sim::Signature &signature) {
    if (!UseVirtualPad()) {
        signature = zelkpos_sim::SignFor(amount);
        return 0;
    }
    const PadState &pad = Pad();
    const auto answer = zelkpos_sim::RunVirtualPad(
        {record, pad.port, {pad.keys[0], pad.keys[1], pad.keys[2]}, pad.signDir, PadTimeoutSeconds()});
    if (!answer) return kNotConnected;
    if (answer->result != 0) return answer->result;
    signature = zelkpos_sim::SignatureOf(answer->strokes);
    return 0;
}

int32_t Initialise(const char *request) {
    if (const auto scripted = zelkpos_sim::NextScriptedResult(zelkpos_sim::Transaction::Init)) return *scripted;
    const auto port = zelkpos_sim::CheckInitRecord(request);
    if (!port) return kMalformedInit;
    Pad().initialised = true;
    Pad().port = *port;
    return 0;
}

int32_t Sign(const char *request, char *reply) {
    const auto scripted = zelkpos_sim::NextScriptedResult(zelkpos_sim::Transaction::Sign);
    if (scripted && *scripted != 0) return *scripted;
    if (!Pad().initialised) return kNotConnected;
    const auto amount = zelkpos_sim::CheckSignRecord(request);
    if (!amount) return kFormatError;

    zelkpos_sim::Signature signature;
    if (const int32_t result = TakeSignature(std::string(request, std::strlen(request)), *amount, signature); result != 0)
        return result;
    const std::string file = signature.picture.encode();
    if (!zelkpos_sim::WriteSignatureFile(Pad().signDir, file)) return kDeviceDataError;

    const std::string data = zelkpos_sim::SignData(*amount, signature, file);
    const std::size_t length = data.size() < POS_BUF_SIZE - 1 ? data.size() : POS_BUF_SIZE - 1;
    std::memcpy(reply, data.data(), length);
    reply[length] = '\0';
    return 0;
}

} // namespace

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t code, const char *request, char *reply) {
    if (request == nullptr || reply == nullptr) return kFormatError;
    switch (code) {
    case POS_INIT:
        return Initialise(request);
    case POS_SIGN:
        return Sign(request, reply);
    default:
        return kFormatError;
    }
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t confirm, int32_t cancel, int32_t correct) {
    PadState &pad = Pad();
    pad.keys[0] = confirm;
    pad.keys[1] = cancel;
    pad.keys[2] = correct;
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *path) {
    Pad().signDir = path != nullptr ? path : "";
    return 0;
}

} // extern "C"
