#include "Outcome.h"

#include "FileStamp.h"

#include "BitmapCheck.h"
#include "MessageBox.h"
#include "PosRecords.h"
#include "USignPad.h"
#include "zelkpos.h"

namespace {

// Upper-case hex bytes; each installation value shows as one "**", whatever
// its length, and the separators between them as themselves (as the
// stand-in's transcript shows them).
std::string Hex(const signpad::PosRecord &record) {
    static const char kDigits[] = "0123456789ABCDEF";
    const std::string &bytes = record.bytes;
    const bool masked = record.hiddenEnd > record.hiddenBegin;
    std::string out;
    const auto add = [&out](const std::string &token) { out += (out.empty() ? "" : " ") + token; };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A value begins at the start of the range and after each separator in it.
        if (masked && i >= record.hiddenBegin && i <= record.hiddenEnd &&
            (i == record.hiddenBegin || bytes[i - 1] == signpad::kFieldSeparator)) {
            add("**");
            while (i < record.hiddenEnd && bytes[i] != signpad::kFieldSeparator) ++i;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        add({kDigits[b >> 4], kDigits[b & 0x0F]});
    }
    return out;
}

void BuildRecord(Outcome &outcome, const signpad::PosRecord &record, const char *prefix, const char *field) {
    if (!record) {
        outcome.messages.push_back(signpad::RefusalMessage(prefix, field, record.fault));
        return;
    }
    outcome.record = Hex(record);
    outcome.ok = true;
}

bool Init(Outcome &outcome, const std::string &port) {
    outcome.transaction = POS_INIT;
    return signpad::SignPadInit(port, &outcome.result);
}

void Sign(Outcome &outcome, const std::string &port, const std::string &amount) {
    if (!Init(outcome, port)) return;
    outcome.transaction = POS_SIGN;
    outcome.result.reset();
    std::string signData;
    // The picture's file as it was before the request: one that the library
    // left as it was is an earlier signature's.
    const std::string path = signpad::SignBitmapPath();
    const std::optional<FileStamp> before = StampOf(path);
    if (!signpad::SignPadRequest(amount, signData, &outcome.result)) return;
    outcome.signData = signData;
    // Result 0 promises a bitmap; one that cannot be read, or that was not
    // written for this signature, fails the command.
    outcome.bitmapPath = path;
    if (const std::optional<FileStamp> after = StampOf(path)) outcome.bitmapFresh = !before || !(*before == *after);
    const bitmap::BitmapVerdict bitmap = bitmap::CheckBitmapFile(path);
    if (!bitmap.Accepted()) {
        outcome.bitmapFault = bitmap::RefusalText(bitmap);
        outcome.bitmapFaultName = bitmap::BitmapFaultName(bitmap.fault);
        return;
    }
    outcome.bitmapWidth = bitmap.width;
    outcome.bitmapHeight = bitmap.height;
    outcome.ok = outcome.bitmapFresh.value_or(false);
}

} // namespace

void Run(const Request &request, Outcome &outcome) {
    outcome.command = CommandName(request.command);
    signpad::SetMessageBox([&outcome](const std::string &text) { outcome.messages.push_back(text); });
    switch (request.command) {
    case Command::Init:
        outcome.ok = Init(outcome, request.port);
        if (outcome.ok) outcome.messages.push_back("초기화 성공");
        break;
    case Command::Sign:
        Sign(outcome, request.port, request.amount);
        break;
    case Command::RecordInit:
        outcome.transaction = POS_INIT;
        BuildRecord(outcome, signpad::BuildInitRecord(request.port), signpad::kInitErrorPrefix,
                    signpad::kPortFieldName);
        break;
    case Command::RecordSign:
        outcome.transaction = POS_SIGN;
        BuildRecord(outcome, signpad::BuildSignRecord(request.amount), signpad::kSignErrorPrefix,
                    signpad::kAmountFieldName);
        break;
    }
    signpad::SetMessageBox(nullptr);
}
