#include "Outcome.h"

#include "BitmapCheck.h"
#include "MessageBox.h"
#include "PosRecords.h"
#include "USignPad.h"
#include "zelkpos.h"

namespace {

// Upper-case hex bytes; the bytes of the installation values show as "**",
// the separators between them as themselves.
std::string Hex(const signpad::PosRecord &record) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        if (i > 0) out += ' ';
        const auto b = static_cast<unsigned char>(record.bytes[i]);
        if (i >= record.hiddenBegin && i < record.hiddenEnd && b != 0x1C) {
            out += "**";
            continue;
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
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
    if (!signpad::SignPadRequest(amount, signData, &outcome.result)) return;
    outcome.signData = signData;
    // Result 0 promises a bitmap; one that cannot be read fails the command.
    const std::string path = signpad::SignBitmapPath();
    outcome.bitmapPath = path;
    const signpad::BitmapVerdict bitmap = signpad::CheckBitmapFile(path);
    if (!bitmap.Accepted()) {
        outcome.bitmapFault = bitmap.reason;
        outcome.bitmapFaultName = signpad::BitmapFaultName(bitmap.fault);
        return;
    }
    outcome.bitmapWidth = bitmap.width;
    outcome.bitmapHeight = bitmap.height;
    outcome.ok = true;
}

} // namespace

Outcome Run(const Request &request) {
    Outcome outcome;
    signpad::SetMessageBox([&outcome](const std::string &text) { outcome.messages.push_back(text); });
    switch (request.command) {
    case Command::Init:
        outcome.command = "init";
        outcome.ok = Init(outcome, request.port);
        if (outcome.ok) outcome.messages.push_back("초기화 성공");
        break;
    case Command::Sign:
        outcome.command = "sign";
        Sign(outcome, request.port, request.amount);
        break;
    case Command::RecordInit:
        outcome.command = "record init";
        outcome.transaction = POS_INIT;
        BuildRecord(outcome, signpad::BuildInitRecord(request.port), signpad::kInitErrorPrefix,
                    signpad::kPortFieldName);
        break;
    case Command::RecordSign:
        outcome.command = "record sign";
        outcome.transaction = POS_SIGN;
        BuildRecord(outcome, signpad::BuildSignRecord(request.amount), signpad::kSignErrorPrefix,
                    signpad::kAmountFieldName);
        break;
    }
    signpad::SetMessageBox(nullptr);
    return outcome;
}
