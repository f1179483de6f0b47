// The stand-in for the payment network's POS library: a pad that checks the
// records it is sent and, when asked for a signature, signs by itself or
// lets a person sign on the virtual pad.
#include "zelkpos.h"

#include "NativeFile.h"
#include "RecordCheck.h"
#include "Script.h"
#include "Settings.h"
#include "SignPicture.h"
#include "Signature.h"
#include "Trace.h"
#include "VirtualPadRun.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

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

// A transaction's result and the reply text the pad wrote, if it wrote one.
struct Answer {
    int32_t result;
    std::optional<std::string> reply;
};

// The customer's signature: from a person at the virtual pad, or drawn by
// the simulator. A result other than 0 ends the request.
int32_t TakeSignature(const std::string &record, const std::string &amount, zelkpos_sim::Signature &signature) {
    if (zelkpos_sim::PadModeSetting() == zelkpos_sim::PadMode::Auto) {
        signature = zelkpos_sim::SignFor(amount);
        return 0;
    }
    const PadState &pad = Pad();
    const auto answer = zelkpos_sim::RunVirtualPad({record, pad.port, {pad.keys[0], pad.keys[1], pad.keys[2]},
                                                    pad.signDir, zelkpos_sim::PadTimeoutSetting()});
    if (!answer) return kNotConnected; // the pad failed: as if it were not there
    if (answer->result != 0) return answer->result;
    signature = zelkpos_sim::SignatureOf(answer->strokes);
    return 0;
}

Answer Initialise(const char *request) {
    const auto port = zelkpos_sim::CheckInitRecord(request);
    int32_t result = kMalformedInit;
    if (const auto scripted = zelkpos_sim::NextScriptedResult(zelkpos_sim::Transaction::Init)) result = *scripted;
    else if (port) result = 0;
    // A pad that answered the initialisation is initialised.
    if (result >= 0) {
        Pad().initialised = true;
        Pad().port = port ? *port : "";
    }
    return {result, std::nullopt};
}

Answer Sign(const char *request, char *reply) {
    const auto scripted = zelkpos_sim::NextScriptedResult(zelkpos_sim::Transaction::Sign);
    if (scripted && *scripted != 0) return {*scripted, std::nullopt};
    if (!Pad().initialised) return {kNotConnected, std::nullopt};
    const auto amount = zelkpos_sim::CheckSignRecord(request);
    if (!amount) return {kFormatError, std::nullopt};

    zelkpos_sim::Signature signature;
    if (const int32_t result = TakeSignature(std::string(request, std::strlen(request)), *amount, signature); result != 0)
        return {result, std::nullopt};
    const zelkpos_sim::PictureFile picture = zelkpos_sim::PictureFor(signature, zelkpos_sim::PictureSetting());
    // No directory named: nowhere to put it (never the file system's root).
    const bool left = !Pad().signDir.empty() &&
                      (picture.present ? zelkpos_sim::ReplaceSignatureFile(Pad().signDir, picture.bytes)
                                       : zelkpos_sim::RemoveSignatureFile(Pad().signDir));
    if (!left) return {kDeviceDataError, std::nullopt};

    std::string data = zelkpos_sim::SignData(*amount, signature, picture.width, picture.height, picture.bytes);
    if (data.size() > POS_BUF_SIZE - 1) data.resize(POS_BUF_SIZE - 1);
    std::memcpy(reply, data.data(), data.size());
    reply[data.size()] = '\0';
    return {0, data};
}

Answer Transact(int32_t code, const char *request, char *reply) {
    if (request == nullptr || reply == nullptr) return {kFormatError, std::nullopt};
    if (const int delay = zelkpos_sim::DelaySetting(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    switch (code) {
    case POS_INIT:
        return Initialise(request);
    case POS_SIGN:
        return Sign(request, reply);
    default:
        return {kFormatError, std::nullopt};
    }
}

} // namespace

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t code, const char *request, char *reply) {
    zelkpos_sim::CheckSettings();
    const auto start = std::chrono::steady_clock::now();
    const Answer answer = Transact(code, request, reply);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    zelkpos_sim::Trace("ZELK_POS_TRANS", "code=" + std::to_string(code) + " request=" +
                                             zelkpos_sim::TracedRequest(code, request) + " -> " +
                                             std::to_string(answer.result) + " reply=" +
                                             (answer.reply ? zelkpos_sim::Quoted(*answer.reply) : "none") +
                                             " after " + std::to_string(ms) + " ms");
    return answer.result;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t confirm, int32_t cancel, int32_t correct) {
    PadState &pad = Pad();
    pad.keys[0] = confirm;
    pad.keys[1] = cancel;
    pad.keys[2] = correct;
    zelkpos_sim::Trace("CallPosSetKey", "keys=" + std::to_string(confirm) + "," + std::to_string(cancel) + "," +
                                            std::to_string(correct) + " -> 0");
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *path) {
    Pad().signDir = path != nullptr ? path : "";
    zelkpos_sim::Trace("CallPosSetPath",
                       "path=" + (path != nullptr ? zelkpos_sim::Quoted(path) : std::string("none")) + " -> 0");
    return 0;
}

} // extern "C"
