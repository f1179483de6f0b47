// The words of the port findings: names from devices and processes made
// safe for a terminal, and what to do about a port one may not open.
#include "PortText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PortText, ShownKeepsTextAndEscapesWhatATerminalWouldObey) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"FT232R USB UART", "FT232R USB UART"},
        {"서명 패드 \\Device\\Serial0", "서명 패드 \\Device\\Serial0"},
        {"Pad\x1B[2J\x1B]0;owned\x07", "Pad\\x1B[2J\\x1B]0;owned\\x07"},
        {"a\tb\nc\x7F", "a\\x09b\\x0Ac\\x7F"},
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},        // C1 CSI, as UTF-8
        {"\x9B" "31m", "\\x9B31m"},                 // C1 CSI, a lone byte
        {"\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"}, // overlong, surrogate
        {"\xE2\x82", "\\xE2\\x82"},                 // cut short
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto &[bytes, shown] : cases) EXPECT_EQ(doctor::Shown(bytes), shown) << shown;
}

TEST(PortText, ANumberThatNamesNoPortIsSaidAsZeroOrTooLarge) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0", "\"0\"은(는) COM 포트 번호가 아닙니다: COM 포트는 1부터 셉니다"},
        {"000", "\"000\"은(는) COM 포트 번호가 아닙니다: COM 포트는 1부터 셉니다"},
        {"1000000000", "\"1000000000\"은(는) COM 포트 번호가 아닙니다: COM 포트 번호로는 너무 큽니다 (아홉 자리까지)"},
        {"1234567890", "\"1234567890\"은(는) COM 포트 번호가 아닙니다: COM 포트 번호로는 너무 큽니다 (아홉 자리까지)"},
    };
    for (const auto &[digits, says] : cases) EXPECT_EQ(doctor::NoComNumberText(digits), says) << digits;
}

struct AdviceCase {
    const char *group;
    unsigned gid, mode;
    bool inSession, inDatabase;
    const char *says;
};

TEST(PortText, JoiningTheGroupIsAdvisedOnlyWhereItGivesReadAndWrite) {
    const std::vector<AdviceCase> cases{
        {"dialout", 20, 0660, false, false,
         "/dev/ttyUSB0의 그룹은 dialout, 모드 0660: 사용자 kim은(는) 그 그룹에 없습니다. 관리자가 'sudo usermod -aG dialout "
         "kim'로 그룹에 넣은 뒤 다시 로그인하십시오"},
        {"dialout", 20, 0660, false, true,
         "/dev/ttyUSB0의 그룹은 dialout, 모드 0660: 사용자 kim은(는) 그 그룹에 들었지만 이 로그인에는 아직 반영되지 "
         "않았습니다. 로그아웃했다가 다시 로그인하십시오"},
        {"dialout", 20, 0660, true, true,
         "/dev/ttyUSB0의 그룹은 dialout, 모드 0660: 사용자 kim은(는) 그 그룹에 있지만 열 수 없습니다. 장치의 권한(ACL, "
         "보안 모듈)을 확인하십시오"},
        {"dialout", 20, 0640, true, true,
         "/dev/ttyUSB0의 그룹은 dialout, 모드 0640: 사용자 kim은(는) 그 그룹에 있지만 그룹에게도 읽고 쓸 권한이 "
         "없습니다. 장치의 권한(udev 규칙)을 확인하십시오"},
        {"dialout", 20, 0600, false, false,
         "/dev/ttyUSB0의 그룹은 dialout, 모드 0600: 그룹에 들어도 읽고 쓸 수 없습니다. 관리자가 udev 규칙으로 장치를 "
         "dialout 같은 그룹에 읽기와 쓰기로 주어야 합니다"},
        {"root", 0, 0660, false, false,
         "/dev/ttyUSB0의 그룹은 root, 모드 0660: root 그룹에는 사용자를 넣지 않습니다. 관리자가 udev 규칙으로 장치를 "
         "dialout 같은 그룹에 읽기와 쓰기로 주어야 합니다"},
    };
    for (const AdviceCase &c : cases) {
        doctor::DeviceAccess access;
        access.device = "/dev/ttyUSB0";
        access.group = c.group;
        access.gid = c.gid;
        access.mode = c.mode;
        access.user = "kim";
        access.inSession = c.inSession;
        access.inDatabase = c.inDatabase;
        const std::string advice = doctor::NoPermissionAdvice(access);
        EXPECT_EQ(advice, c.says);
        EXPECT_EQ(advice.find("usermod -aG root"), std::string::npos);
    }
}

} // namespace
