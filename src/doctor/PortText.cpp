#include "PortText.h"

#include <cstdio>

namespace doctor {
namespace {

// The length of the valid UTF-8 sequence at text[i], 0 for none.
std::size_t Utf8Length(const std::string &text, std::size_t i) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned long code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates, beyond U+10FFFF and the C1 controls.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || (code >= 0xD800 && code <= 0xDFFF) ||
        code > 0x10FFFF || (code >= 0x80 && code <= 0x9F))
        return 0;
    return length;
}

} // namespace

std::string Shown(const std::string &bytes) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : Utf8Length(bytes, i);
        if (length > 0) {
            shown.append(bytes, i, length);
            i += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
        ++i;
    }
    return shown;
}

std::string NoComNumberText(const std::string &digits) {
    // Zeros only, or a number too large (more than nine digits past its
    // leading zeros): each said as what it is.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return "\"" + Shown(digits) + "\"은(는) COM 포트 번호가 아닙니다: " +
           (zero ? "COM 포트는 1부터 셉니다" : "COM 포트 번호로는 너무 큽니다 (아홉 자리까지)");
}

std::string NoPermissionAdvice(const DeviceAccess &access) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", access.mode & 07777);
    const std::string head = access.device + "의 그룹은 " + access.group + ", 모드 " + mode + ": ";
    const bool groupMayUse = (access.mode & 060) == 060;
    if (!groupMayUse && access.inSession)
        return head + "사용자 " + access.user + "은(는) 그 그룹에 있지만 그룹에게도 읽고 쓸 권한이 없습니다. 장치의 "
                      "권한(udev 규칙)을 확인하십시오";
    // Root's group would open every device to the user: never a way in.
    if (access.gid == 0)
        return head + "root 그룹에는 사용자를 넣지 않습니다. 관리자가 udev 규칙으로 장치를 dialout 같은 그룹에 읽기와 "
                      "쓰기로 주어야 합니다";
    // A group that may not both read and write is no way in: the device's
    // permissions are what must change.
    if (!groupMayUse)
        return head + "그룹에 들어도 읽고 쓸 수 없습니다. 관리자가 udev 규칙으로 장치를 dialout 같은 그룹에 읽기와 쓰기로 "
                      "주어야 합니다";
    if (access.inSession)
        return head + "사용자 " + access.user + "은(는) 그 그룹에 있지만 열 수 없습니다. 장치의 권한(ACL, 보안 모듈)을 "
                      "확인하십시오";
    if (access.inDatabase)
        return head + "사용자 " + access.user +
               "은(는) 그 그룹에 들었지만 이 로그인에는 아직 반영되지 않았습니다. 로그아웃했다가 다시 로그인하십시오";
    return head + "사용자 " + access.user + "은(는) 그 그룹에 없습니다. 관리자가 'sudo usermod -aG " + access.group + " " +
           access.user + "'로 그룹에 넣은 뒤 다시 로그인하십시오";
}

} // namespace doctor
