#include "PosRecords.h"

#include "Codepage.h"
#include "InstallValues.h"
#include "zelkpos.h"

#include <algorithm>
#include <initializer_list>

namespace signpad {
namespace {

constexpr std::size_t kAmountWidth = 9;

bool HasControlCharacter(const std::string &text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

bool IsAscii(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Encodes the operator's text, refusing what would not reach the pad as typed.
RecordFault EncodeInput(const std::string &utf8, std::string &cp949) {
    if (HasControlCharacter(utf8)) return RecordFault::ControlCharacter;
    // ASCII is the same in code page 949; the converter is not even loaded
    // for it, which keeps it off the program's start-up.
    if (IsAscii(utf8)) {
        cp949 = utf8;
        return RecordFault::None;
    }
    if (!Utf8ToCp949(utf8, cp949))
        return Cp949Available() ? RecordFault::Unencodable : RecordFault::NoConverter;
    return RecordFault::None;
}

// The system's own texts; false only where the converter lacks code page 949,
// and then nothing is sent rather than a record without its texts.
bool AppendEncoded(std::string &record, std::initializer_list<const char *> texts) {
    for (const char *text : texts) {
        std::string bytes;
        if (!Utf8ToCp949(text, bytes)) return false;
        record += bytes;
    }
    return true;
}

void AppendFields(std::string &record, std::initializer_list<const char *> fields) {
    for (const char *field : fields) {
        record += field;
        record += kFieldSeparator;
    }
}

PosRecord Finish(std::string record) {
    PosRecord result;
    record += kRecordEnd;
    if (record.size() > POS_BUF_SIZE - 1) {
        result.fault = RecordFault::TooLong;
        return result;
    }
    result.bytes = std::move(record);
    return result;
}

PosRecord Refused(RecordFault fault) {
    PosRecord result;
    result.fault = fault;
    return result;
}

} // namespace

std::string RefusalMessage(const std::string &prefix, const std::string &field, RecordFault fault) {
    if (fault == RecordFault::NoConverter)
        return prefix + "\r\n" + kNoConverterText;
    std::string text = prefix + "\r\n[" + field + "] ";
    switch (fault) {
    case RecordFault::ControlCharacter:
        return text + "제어문자(FS, CR, LF 등)는 보낼 수 없습니다";
    case RecordFault::Unencodable:
        return text + "사인패드로 보낼 수 없는 문자가 있습니다";
    case RecordFault::TooLong:
        return text + "너무 깁니다 (요청 데이터는 2047바이트까지)";
    case RecordFault::None:
    case RecordFault::NoConverter:
        break;
    }
    return text;
}

std::string SentPort(const std::string &comPort) {
    return comPort.empty() ? "1" : comPort;
}

PosRecord BuildInitRecord(const std::string &comPort) {
    std::string port;
    if (const RecordFault fault = EncodeInput(SentPort(comPort), port);
        fault != RecordFault::None)
        return Refused(fault);

    std::string record;
    AppendFields(record, {"0", "0", "8002"});
    const std::size_t hiddenBegin = record.size();
    AppendFields(record, {install::kServerHost, install::kMerchantId, install::kTerminalId,
                          install::kSerialNumber});
    const std::size_t hiddenEnd = record.size() - 1; // the FS after field 7 shows
    AppendFields(record, {"0000", "0000", "30", "05", "03"});
    record += port;
    record += "057600";
    record += "0";
    record += "000000";

    PosRecord result = Finish(std::move(record));
    if (result) {
        result.hiddenBegin = hiddenBegin;
        result.hiddenEnd = hiddenEnd;
    }
    return result;
}

PosRecord BuildSignRecord(const std::string &saleAmt) {
    std::string amount;
    if (const RecordFault fault = EncodeInput(saleAmt, amount); fault != RecordFault::None)
        return Refused(fault);

    // Padding counts bytes of the record, not characters; a longer amount is never cut.
    const std::string padding(amount.size() < kAmountWidth ? kAmountWidth - amount.size() : 0, ' ');

    std::string record = amount;
    record += kFieldSeparator;
    bool encoded = AppendEncoded(record, {"서명을입력하세요", "금액:"});
    record += padding;
    record += amount;
    encoded = encoded && AppendEncoded(record, {"원"});
    record += kFieldSeparator;
    encoded = encoded && AppendEncoded(record, {"확인=[ENTER키],취소=[ESC키],정정=[BACK키]"});
    if (!encoded) return Refused(RecordFault::NoConverter);
    return Finish(std::move(record));
}

} // namespace signpad
