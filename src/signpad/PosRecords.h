// The request records handed to ZELK_POS_TRANS: fields in code page 949,
// each but the last followed by FS (0x1C), the record ended by 0xFF.
#pragma once

#include <cstddef>
#include <string>

namespace signpad {

inline constexpr char kFieldSeparator = '\x1C';
inline constexpr char kRecordEnd = '\xFF';

// What the operator reads when the system has no code page 949 converter.
inline constexpr char kNoConverterText[] = "이 시스템은 코드페이지 949(한국어)로 변환할 수 없습니다";

// Why a record could not be built from the operator's text.
enum class RecordFault {
    None,
    ControlCharacter, // would change the record's framing
    Unencodable,      // no code page 949 form (or not valid UTF-8)
    TooLong,          // record and its NUL do not fit the request area
    NoConverter,      // this system cannot convert to code page 949 at all
};

struct PosRecord {
    RecordFault fault = RecordFault::None;
    std::string bytes; // up to and including the 0xFF end byte
    // Byte range of the installation values (fields 4 to 7 and the separators
    // between them), which are never shown.
    std::size_t hiddenBegin = 0;
    std::size_t hiddenEnd = 0;

    explicit operator bool() const { return fault == RecordFault::None; }
};

// The operator's message for a refused record: the headline, then the
// field's name and why its text cannot be sent (or, for a system without
// code page 949, that the system cannot convert, blaming no field).
std::string RefusalMessage(const std::string &prefix, const std::string &field, RecordFault fault);

// The port text the library is given: as typed, "" as "1".
std::string SentPort(const std::string &comPort);

// Initialisation record (code 240) for a COM port text; "" means port "1".
PosRecord BuildInitRecord(const std::string &comPort);

// Signature record (code 232): amount, prompt with the amount right-aligned
// in nine bytes, key legend.
PosRecord BuildSignRecord(const std::string &saleAmt);

} // namespace signpad
