// The one table that words the doctor's findings: every code has its line,
// byte for byte as the report has always read, and docs/scripting.md lists
// every code with the facts it carries.
#include "Wording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using doctor::Facts;

struct WordingCase {
    std::string code;
    Facts facts;
    std::string text;
};

const Facts kEnd139{{"started", true}, {"signal", "SIGBUS"}, {"signalNumber", 7}};
const Facts kFile{{"place", "RUNPATH"}, {"path", "/sp/libzelkpos.so"}, {"format", "ELF 64비트 x86-64 공유 라이브러리"}, {"matches", true}};
const std::string kFileLine = "찾는 곳 RUNPATH /sp/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리";

Facts With(Facts facts, const Facts &more) {
    for (const auto &[key, value] : more.items()) facts[key] = value;
    return facts;
}

const Facts kPort{{"port", "3"}, {"names", {"3", "ttyS2"}}, {"device", "/dev/ttyS2"}};
const std::string kPortHead = "선택한 포트 \"3\" (3, ttyS2): ";

const std::vector<WordingCase> kCases = {
    {"windows.version", {{"windows", "Windows 6.1 빌드 7601 Service Pack 1"}, {"bits", "64"}},
     "Windows 6.1 빌드 7601 Service Pack 1 (64비트 프로그램): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다"},
    {"windows.unsupported", {{"windows", "Windows 6.1 빌드 7600"}, {"bits", "32on64"}},
     "Windows 6.1 빌드 7600 (64비트 Windows에서 32비트 프로그램으로 실행 중): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다. 이 Windows에서는 지원하지 않습니다"},
    {"windows.unknown", {{"bits", "32"}}, "Windows 버전을 알 수 없습니다 (32비트 Windows)"},
    {"program.missing", {{"programName", "signpad"}, {"program", "/sp/signpad"}},
     "signpad을(를) 찾을 수 없습니다: /sp/signpad (진단 프로그램은 프로그램과 같은 폴더에서 그 시작을 시험합니다)"},
    {"program.found", {{"program", "/sp/signpad"}, {"architecture", "ELF 64비트 x86-64"}}, "프로그램: /sp/signpad (ELF 64비트 x86-64)"},
    {"program.notRunnable", {{"programName", "signpad"}, {"program", "/sp/signpad"}, {"fault", "notExecutable"}, {"detail", "644"}},
     "signpad을(를) 실행할 수 없습니다: /sp/signpad: 실행 권한이 없습니다 (권한 644)"},
    {"program.notRunnable", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"fault", "linkLoop"}},
     "SignPadTest을(를) 실행할 수 없습니다: /sp/SignPadTest: 심볼릭 링크가 고리를 이룹니다"},
    {"program.notRunnable", {{"programName", "signpad"}, {"program", "/sp/signpad"}, {"fault", "cutShort"}, {"detail", "잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다"}},
     "signpad을(를) 실행할 수 없습니다: /sp/signpad: 잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다"},
    {"program.pathTooLong", {{"limit", 4096}},
     "설치 폴더의 경로가 4096바이트보다 길어 시스템이 프로그램의 위치를 알려 주지 않습니다: 로더도 $ORIGIN을 풀지 못해 프로그램이 같은 폴더의 "
     "라이브러리를 찾지 못합니다. 더 짧은 경로에 설치하십시오"},
    {"program.linkedElsewhere", {{"program", "/sp/signpad"}, {"target", "/other/signpad"}},
     "/sp/signpad은(는) 다른 폴더의 /other/signpad을(를) 가리키는 링크입니다: 로더는 그 폴더에서 라이브러리를 찾으므로, 설치 폴더의 다른 프로그램과 다른 파일을 쓸 수 있습니다"},
    {"program.script", {{"program", "/sp/signpad"}, {"runs", "/sp/signpad.real"}},
     "/sp/signpad은(는) 스크립트입니다: 이 스크립트가 실행하는 /sp/signpad.real을(를) 시험합니다"},
    {"loader.untraced", {{"end", {{"started", true}, {"exitCode", 127}}}}, "로더가 프로그램의 시작을 기록하지 않았습니다 (상태 127(으)로 끝났습니다)"},
    {"search.place", {{"place", "RUNPATH(/sp/signpad)"}, {"dirs", "/sp"}}, "찾는 곳 RUNPATH(/sp/signpad) /sp"},
    {"search.placeAbsent", {{"place", "LD_LIBRARY_PATH"}}, "찾는 곳 LD_LIBRARY_PATH: 로더가 건너뜀 (없는 디렉터리)"},
    {"search.placeWithout", {{"place", "시스템 폴더"}, {"dir", "C:\\windows\\system32"}, {"library", "zelkpos.dll"}},
     "찾는 곳 시스템 폴더 C:\\windows\\system32: zelkpos.dll 없음"},
    {"library.used", kFile, kFileLine + " - 프로그램과 맞음, 프로그램이 이 파일을 씁니다"},
    {"library.hidden", kFile, kFileLine + " - 앞의 파일에 가려 쓰이지 않음"},
    {"library.preloaded", kFile, kFileLine + " - 로더가 검색 전에 미리 불러옵니다"},
    {"library.blocksLoader", kFile, kFileLine + " - 로더가 이 파일을 열고 기다리며 멈춥니다"},
    {"library.locked", With(kFile, {{"lockedBy", "다른 프로세스가 잠갔습니다"}}), kFileLine + " - 다른 프로세스가 잠갔습니다"},
    {"library.cutShort", With(kFile, {{"cutShort", "잘린 파일입니다"}}), kFileLine + " - 로더가 이 파일을 골라 불러오다 멈춥니다 (잘린 파일입니다)"},
    {"library.wrongKind", With(kFile, {{"format", "PE x64 EXE"}, {"kind", "EXE"}}),
     "찾는 곳 RUNPATH /sp/libzelkpos.so: PE x64 EXE - 이름은 DLL이지만 EXE입니다: 프로그램이 불러올 수 없습니다"},
    {"library.refused", With(kFile, {{"why", "ELF 헤더보다 짧습니다 (5바이트)"}}),
     kFileLine + " - 로더가 여기서 멈춥니다 (ELF 헤더보다 짧습니다 (5바이트))"},
    // The reason is not said twice when it is what the file is.
    {"library.refused", With(kFile, {{"why", "ELF 64비트 x86-64 공유 라이브러리"}}), kFileLine + " - 로더가 여기서 멈춥니다"},
    {"library.unopened", kFile, kFileLine + " - 로더가 열지 못해 건너뜁니다"},
    {"library.otherArchitecture",
     With(kFile, {{"format", "ELF 32비트 i386 공유 라이브러리"}, {"why", "ELF 클래스가 다릅니다"}, {"programArchitecture", "ELF 64비트 x86-64"}}),
     "찾는 곳 RUNPATH /sp/libzelkpos.so: ELF 32비트 i386 공유 라이브러리 - 로더가 건너뜁니다 (ELF 클래스가 다릅니다, 프로그램은 ELF 64비트 x86-64)"},
    {"library.stoppedAt", kFile, kFileLine + " - 로더가 여기서 멈춥니다"},
    {"library.passedOver", kFile, kFileLine + " - 로더가 건너뜁니다"},
    {"library.nowhere", {{"library", "zelkpos.dll"}}, "zelkpos.dll을(를) 찾는 곳 어디에도 없습니다"},
    {"library.unsearched", {{"place", "64비트 시스템 폴더"}, {"path", "C:\\windows\\system32\\zelkpos.dll"}, {"format", "PE x64 DLL"}, {"advice", "쓰이지 않습니다"}},
     "64비트 시스템 폴더 C:\\windows\\system32\\zelkpos.dll: PE x64 DLL - 쓰이지 않습니다"},
    {"start.noProgram", {{"programName", "signpad"}}, "signpad이(가) 없어 시작을 시험하지 못했습니다"},
    {"start.loaded", {{"path", "/sp/libzelkpos.so"}}, "불러옴: /sp/libzelkpos.so"},
    {"start.cutShort", {{"path", "/v/libzelkpos.so"}, {"cutShort", "잘린 파일입니다"}, {"end", kEnd139}},
     "불러올 수 없습니다: /v/libzelkpos.so: 잘린 파일입니다 (프로그램이 SIGBUS 시그널로 죽었습니다)"},
    {"start.cutShort", {{"path", "/v/libzelkpos.so"}, {"cutShort", "잘린 파일입니다"}, {"end", {{"started", true}, {"exitCode", 127}}}},
     "불러올 수 없습니다: /v/libzelkpos.so: 잘린 파일입니다"},
    {"start.blocked", {{"path", "/v/libzelkpos.so"}, {"end", {{"started", true}, {"timedOut", true}, {"seconds", 10}}}},
     "불러올 수 없습니다: /v/libzelkpos.so은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈춥니다 (불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다)"},
    {"start.loaderRefused", {{"path", "/v/libzelkpos.so"}, {"loaderError", "file too short"}}, "불러올 수 없습니다: /v/libzelkpos.so: file too short"},
    // The loader's words that begin with the file are not named twice.
    {"start.loaderRefused", {{"path", "/v/libzelkpos.so"}, {"loaderError", "/v/libzelkpos.so: file too short"}},
     "불러올 수 없습니다: /v/libzelkpos.so: file too short"},
    {"start.silent", {}, "불러올 수 없습니다: 프로그램이 시작했지만 불러온 라이브러리를 알리지 않았습니다"},
    {"start.ended", {{"path", "C:\\sp\\zelkpos.dll"}, {"end", {{"started", true}, {"exitCode", 0xC0000135}, {"windowsStatus", "0xC0000135"}}}},
     "불러올 수 없습니다: C:\\sp\\zelkpos.dll: 불러오던 프로세스가 0xC0000135 필요한 DLL을 찾을 수 없습니다 (STATUS_DLL_NOT_FOUND)(으)로 끝났습니다"},
    {"start.ended", {{"path", ""}, {"end", {{"started", false}, {"error", "시작할 수 없습니다"}}}, {"loaderError", "oops"}},
     "불러올 수 없습니다: 불러오던 프로세스가 시작할 수 없습니다 - oops"},
    {"library.identity",
     {{"path", "/sp/libzelkpos.so"}, {"size", 16384}, {"modified", "2027-01-05T17:45:24Z"}, {"sha256", "ab12"}, {"soname", "libzelkpos.so.7"}},
     "라이브러리 파일 /sp/libzelkpos.so: 16384바이트, 수정 2027-01-05 17:45:24 UTC, SHA-256 ab12, SONAME libzelkpos.so.7"},
    {"library.identity", {{"path", "/sp/libzelkpos.so"}, {"size", 1}, {"modified", "2027-01-05T17:45:24Z"}, {"sha256", "ab12"}, {"soname", nullptr}},
     "라이브러리 파일 /sp/libzelkpos.so: 1바이트, 수정 2027-01-05 17:45:24 UTC, SHA-256 ab12, SONAME 없음"},
    {"library.identity",
     {{"path", "C:\\sp\\zelkpos.dll"}, {"size", 2}, {"modified", "2027-01-05T17:45:24Z"}, {"sha256", "ab12"}, {"companyName", "ZELK"},
      {"productName", "ZELK POS"}, {"fileVersion", "3.2.0.1"}},
     "라이브러리 파일 C:\\sp\\zelkpos.dll: 2바이트, 수정 2027-01-05 17:45:24 UTC, SHA-256 ab12, 회사 ZELK, 제품 ZELK POS, 파일 버전 3.2.0.1"},
    {"library.identity",
     {{"path", "C:\\sp\\zelkpos.dll"}, {"size", 2}, {"modified", "2027-01-05T17:45:24Z"}, {"sha256", "ab12"}, {"companyName", nullptr},
      {"productName", nullptr}, {"fileVersion", nullptr}},
     "라이브러리 파일 C:\\sp\\zelkpos.dll: 2바이트, 수정 2027-01-05 17:45:24 UTC, SHA-256 ab12, 버전 정보 없음"},
    {"library.unreadable", {{"path", "/sp/libzelkpos.so"}, {"why", "Permission denied"}},
     "라이브러리 파일 /sp/libzelkpos.so을(를) 읽을 수 없습니다: Permission denied"},
    {"start.dllMissing", {{"needer", "C:\\sp\\zelkpos.dll"}, {"dll", "other.dll"}, {"refusal", ""}},
     "C:\\sp\\zelkpos.dll에 필요한 other.dll을(를) 찾을 수 없습니다"},
    {"start.dllMissing", {{"needer", "C:\\sp\\zelkpos.dll"}, {"dll", "other.dll"}, {"refusal", "PE x86 DLL: 다른 아키텍처입니다"}},
     "C:\\sp\\zelkpos.dll에 필요한 other.dll을(를) 쓸 수 없습니다: PE x86 DLL: 다른 아키텍처입니다"},
    {"entry.notChecked", {}, "라이브러리를 불러오지 못해 확인하지 못했습니다"},
    {"entry.forwardMissing", {{"name", "CallPosSetPath"}, {"forwardedTo", "vendorcore.SetPath"}},
     "CallPosSetPath 없음: vendorcore.SetPath(으)로 넘겨지는데 그 DLL을 찾을 수 없습니다 (프로그램이 시작되지 않습니다)"},
    {"entry.decoratedOnly", {{"name", "CallPosSetKey"}, {"decorated", "CallPosSetKey@12"}},
     "CallPosSetKey 없음: 장식된 이름 CallPosSetKey@12으로만 있습니다 (프로그램은 장식 없는 이름으로 가져옵니다)"},
    {"entry.missing", {{"name", "CallPosSetKey"}}, "CallPosSetKey 없음: 프로그램이 시작되지 않습니다"},
    {"entry.notFunction", {{"name", "ZELK_POS_TRANS"}, {"kind", "data"}}, "ZELK_POS_TRANS이(가) 함수가 아닙니다 (데이터): 프로그램이 부르면 죽습니다"},
    {"entry.notFunction", {{"name", "ZELK_POS_TRANS"}, {"kind", "other"}},
     "ZELK_POS_TRANS이(가) 함수가 아닙니다 (실행할 수 없는 것): 프로그램이 부르면 죽습니다"},
    {"entry.present", {{"name", "ZELK_POS_TRANS"}, {"boundTo", "/sp/libzelkpos.so"}, {"library", "/sp/libzelkpos.so"}}, "ZELK_POS_TRANS 있음"},
    // Bound elsewhere than the library loaded (a preload): named.
    {"entry.present", {{"name", "ZELK_POS_TRANS"}, {"forwardedTo", "core.Trans"}, {"boundTo", "/p/libx.so"}, {"library", "/sp/libzelkpos.so"}},
     "ZELK_POS_TRANS 있음 (core.Trans(으)로 넘겨짐) (/p/libx.so)"},
    {"entry.helperUnbound", {{"symbol", "vendor_helper (/sp/libzelkpos.so)"}},
     "라이브러리가 쓰는 vendor_helper (/sp/libzelkpos.so)을(를) 어디서도 찾을 수 없습니다: 프로그램은 이를 처음 부를 때 묶으므로 시작은 됩니다"},
    {"library.standIn", {}, "이 프로젝트의 대역(stand-in) 라이브러리입니다"},
    {"library.notStandIn", {}, "대역이 아닌 다른 라이브러리입니다"},
    {"codepage.noConverter", {}, "이 시스템은 코드페이지 949(한국어)로 변환할 수 없습니다"},
    {"codepage.wrongBytes", {}, "코드페이지 949 변환이 다른 바이트를 냅니다 (똠 -> 8C 63이어야 함)"},
    {"codepage.converts", {}, "코드페이지 949 변환 가능 (똠 -> 8C 63)"},
    {"codepage.ansi949", {{"codePage", 949}}, "시스템 ANSI 코드페이지 949"},
    {"codepage.ansiOther", {{"codePage", 1252}},
     "시스템 ANSI 코드페이지 1252: 949여야 합니다. 라이브러리가 서명 디렉터리와 서명이미지.bmp의 이름을 이 코드페이지로 다루어 창이 그림을 찾지 "
     "못합니다. 제어판 > 국가 또는 지역 > 관리자 옵션에서 유니코드를 지원하지 않는 프로그램용 언어(Language for non-Unicode programs)를 "
     "한국어(대한민국)로 바꾼 뒤 다시 시작하십시오"},
    {"codepage.ansiOther", {{"codePage", 65001}},
     "시스템 ANSI 코드페이지 65001: 949여야 합니다. 라이브러리가 서명 디렉터리와 서명이미지.bmp의 이름을 이 코드페이지로 다루어 창이 그림을 찾지 "
     "못합니다. 제어판 > 국가 또는 지역 > 관리자 옵션에서 시스템 로캘 변경의 'Beta: 세계 언어 지원을 위해 Unicode UTF-8 사용'(Use Unicode "
     "UTF-8 for worldwide language support)을 끄고 유니코드를 지원하지 않는 프로그램용 언어(Language for non-Unicode programs)를 "
     "한국어(대한민국)로 바꾼 뒤 다시 시작하십시오"},
    {"signDir.noCurrentDir", {}, "현재 디렉터리를 알 수 없습니다 (지워졌습니까?)"},
    {"signDir.notMade", {{"dir", "/t/SignData"}}, "ERR: 디렉토리 생성실패 [/t/SignData]"},
    {"signDir.notWritable", {{"dir", "/t/SignData"}, {"why", "Permission denied"}}, "서명 디렉터리에 쓸 수 없습니다: /t/SignData: Permission denied"},
    {"signDir.notPassable", {{"dir", "C:\\café\\SignData"}, {"unnamed", "é"}},
     "서명 디렉터리의 경로를 라이브러리에 넘길 수 없습니다: C:\\café\\SignData: é. 한글과 영문만으로 된 경로에 설치하십시오"},
    {"signDir.ready", {{"dir", "/t/SignData"}}, "서명 디렉터리를 만들고 쓸 수 있습니다: /t/SignData"},
    {"signDir.shortName", {}, "경로에 시스템 코드페이지로 나타낼 수 없는 글자가 있어 라이브러리에는 짧은 이름(8.3)으로 넘깁니다"},
    {"port.noneListed", {}, "이 컴퓨터의 직렬 포트: 없음"},
    {"port.listed", {{"name", "ttyS0"}, {"device", "UART, 드라이버 serial"}}, "직렬 포트 ttyS0: UART, 드라이버 serial"},
    {"port.listed", {{"name", "ttyACM0"}, {"device", ""}}, "직렬 포트 ttyACM0: 장치 이름 없음"},
    {"port.notOpened", {{"port", "3"}, {"names", {"3", "ttyS2"}}, {"listed", false}}, kPortHead + "목록에 없음 (포트는 열어 보지 않습니다)"},
    {"port.notOpened", {{"port", "3"}, {"names", {"3", "ttyS2"}}, {"listed", true}}, kPortHead + "목록에 있음 (포트는 열어 보지 않습니다)"},
    {"port.staleLock", {{"port", "3"}, {"names", {"3", "ttyS2"}}, {"lockFile", "/var/lock/LCK..ttyS2"}, {"pid", 4321}},
     kPortHead + "잠금 파일 /var/lock/LCK..ttyS2은(는) 오래된 것입니다 (프로세스 4321 없음): 지워도 됩니다"},
    {"port.free", kPort, kPortHead + "/dev/ttyS2 열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)"},
    // Windows: the system's words and code.
    {"port.inUse", With(kPort, {{"device", "\\\\.\\COM3"}, {"why", "system"}, {"systemError", 5}, {"error", "액세스가 거부되었습니다."}}),
     kPortHead + "\\\\.\\COM3 다른 프로그램이 쓰고 있습니다 (액세스가 거부되었습니다. (5)). POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 "
                 "시도하십시오"},
    {"port.absent",
     With(kPort, {{"device", "\\\\.\\COM3"}, {"why", "system"}, {"systemError", 2}, {"error", "파일을 찾을 수 없습니다."}, {"ports", {"COM1"}}}),
     kPortHead + "\\\\.\\COM3 이 컴퓨터에 없습니다 (파일을 찾을 수 없습니다. (2)). 있는 포트: COM1. 패드 어댑터의 이름이 붙은 포트를 고르십시오. "
                 "목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", {{"port", "C:\\x"}, {"names", {"C:\\x"}}, {"device", "\\\\.\\C:\\x"}, {"why", "notPortName"}, {"ports", Facts::array()}},
     "선택한 포트 \"C:\\x\" (C:\\x): \\\\.\\C:\\x 이 컴퓨터에 없습니다 (\"C:\\x\"은(는) 포트 이름이 아닙니다). 있는 포트: 없음. 패드 어댑터의 이름이 "
     "붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
     " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", With(kPort, {{"device", "\\\\.\\LPT1"}, {"why", "notCharDevice"}, {"ports", Facts::array()}}),
     kPortHead + "\\\\.\\LPT1 이 컴퓨터에 없습니다 (\\\\.\\LPT1은(는) 직렬 장치가 아닙니다). 있는 포트: 없음. 패드 어댑터의 이름이 붙은 포트를 "
                 "고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    // A name the user typed is shown as other names are: an escape byte
    // never reaches the terminal.
    {"port.free", {{"port", "\x1B]0;x\x07"}, {"names", {"\x1B]0;x\x07"}}, {"device", "/dev/\x1B]0;x\x07"}},
     "선택한 포트 \"\\x1B]0;x\\x07\" (\\x1B]0;x\\x07): /dev/\\x1B]0;x\\x07 열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)"},
    {"port.lockUnclear", {{"port", "3"}, {"names", {"3", "ttyS2"}}, {"lockFile", "/var/lock/LCK..ttyS2"}, {"bytes", "D3 04 00 00 0A"}},
     kPortHead + "잠금 파일 /var/lock/LCK..ttyS2이(가) 어느 프로세스의 것인지 알 수 없습니다 (내용: D3 04 00 00 0A): 이 포트를 쓰는 프로그램이 "
                 "없는지 확인하기 전에는 지우지 마십시오"},
    {"port.lockUnclear", {{"port", "3"}, {"names", {"3", "ttyS2"}}, {"lockFile", "/var/lock/LCK..ttyS2"}, {"bytes", ""}},
     kPortHead + "잠금 파일 /var/lock/LCK..ttyS2이(가) 어느 프로세스의 것인지 알 수 없습니다 (내용: 비어 있거나 읽을 수 없음): 이 포트를 쓰는 "
                 "프로그램이 없는지 확인하기 전에는 지우지 마십시오"},
    {"port.unconfirmed", With(kPort, {{"uncheckedPids", {1, 812}}, {"lockUnclear", false}}),
     kPortHead + "/dev/ttyS2 열었다가 닫았습니다: 쓰고 있는 프로그램을 찾지 못했지만 다 확인하지는 못했습니다 (이 사용자가 열린 파일을 볼 수 없는 "
                 "프로세스 2개). 관리자(root)로 다시 실행하면 모든 프로세스를 확인합니다"},
    {"port.unconfirmed", With(kPort, {{"uncheckedPids", Facts::array()}, {"lockUnclear", true}}),
     kPortHead + "/dev/ttyS2 열었다가 닫았습니다: 쓰고 있는 프로그램을 찾지 못했지만 다 확인하지는 못했습니다 (어느 프로세스의 것인지 알 수 없는 "
                 "잠금 파일)"},
    {"port.inUse", With(kPort, {{"how", "exclusive"}, {"holders", Facts::array()}}),
     kPortHead + "/dev/ttyS2 다른 프로그램이 쓰고 있습니다 (다른 프로그램이 독점(TIOCEXCL)하고 있습니다). POS 프로그램처럼 이 포트를 여는 "
                 "프로그램을 닫고 다시 시도하십시오"},
    {"port.inUse", With(kPort, {{"how", "flock"}, {"holders", {{{"pid", 7}, {"name", "pos\x1B[2J"}}}}}),
     kPortHead + "/dev/ttyS2 다른 프로그램이 쓰고 있습니다 (다른 프로그램이 flock으로 잠갔습니다: 프로세스 7 (pos\\x1B[2J)). POS 프로그램처럼 이 "
                 "포트를 여는 프로그램을 닫고 다시 시도하십시오"},
    {"port.inUse", With(kPort, {{"how", "lockFile"}, {"lockFile", "/var/lock/LCK..ttyS2"}, {"holders", {{{"pid", 812}, {"name", "minicom"}}}}}),
     kPortHead + "/dev/ttyS2 다른 프로그램이 쓰고 있습니다 (잠금 파일 /var/lock/LCK..ttyS2: 프로세스 812 (minicom)). POS 프로그램처럼 이 포트를 "
                 "여는 프로그램을 닫고 다시 시도하십시오"},
    // Four named, then how many more: five holders are four and one.
    {"port.inUse",
     With(kPort, {{"how", "open"},
                  {"holders", {{{"pid", 1}, {"name", "a"}}, {{"pid", 2}, {"name", "b"}}, {{"pid", 3}, {"name", "c"}}, {{"pid", 4}, {"name", ""}},
                               {{"pid", 5}, {"name", "e"}}}}}),
     kPortHead + "/dev/ttyS2 다른 프로그램이 쓰고 있습니다 (열어 두고 있습니다: 프로세스 1 (a), 프로세스 2 (b), 프로세스 3 (c), 프로세스 4 외 1개). "
                 "POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오"},
    {"port.inUse",
     With(kPort, {{"how", "open"},
                  {"holders", {{{"pid", 1}, {"name", "a"}}, {{"pid", 2}, {"name", "b"}}, {{"pid", 3}, {"name", "c"}}, {{"pid", 4}, {"name", "d"}},
                               {{"pid", 5}, {"name", "e"}}, {{"pid", 6}, {"name", "f"}}}}}),
     kPortHead + "/dev/ttyS2 다른 프로그램이 쓰고 있습니다 (열어 두고 있습니다: 프로세스 1 (a), 프로세스 2 (b), 프로세스 3 (c), 프로세스 4 (d) 외 "
                 "2개). POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오"},
    {"port.absent", {{"port", "0"}, {"names", Facts::array()}, {"device", "0"}, {"why", "noComNumber"}, {"ports", Facts::array()}},
     "선택한 포트 \"0\" (): 0 이 컴퓨터에 없습니다 (\"0\"은(는) COM 포트 번호가 아닙니다: COM 포트는 1부터 셉니다). 있는 포트: 없음. 패드 "
     "어댑터의 이름이 붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
     " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", With(kPort, {{"why", "notFound"}, {"error", "No such file or directory"}, {"ports", {"ttyS0"}}}),
     kPortHead + "/dev/ttyS2 이 컴퓨터에 없습니다 (/dev/ttyS2: No such file or directory). 있는 포트: ttyS0. 패드 어댑터의 이름이 붙은 포트를 "
                 "고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", With(kPort, {{"device", "/dev/null"}, {"why", "notSerial"}, {"kind", "other"}, {"driver", "mem"}, {"ports", Facts::array()}}),
     kPortHead + "/dev/null 이 컴퓨터에 없습니다 (/dev/null은(는) 직렬 포트가 아닙니다 (장치 종류 mem)). 있는 포트: 없음. 패드 어댑터의 이름이 "
                 "붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", With(kPort, {{"device", "/dev/tty"}, {"why", "notSerial"}, {"kind", "terminal"}, {"driver", "system:/dev/tty"}, {"ports", Facts::array()}}),
     kPortHead + "/dev/tty 이 컴퓨터에 없습니다 (/dev/tty은(는) 직렬 포트가 아닙니다 (터미널 system:/dev/tty)). 있는 포트: 없음. 패드 어댑터의 "
                 "이름이 붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.absent", With(kPort, {{"device", "/tmp/x"}, {"why", "notDevice"}, {"ports", Facts::array()}}),
     kPortHead + "/tmp/x 이 컴퓨터에 없습니다 (/tmp/x은(는) 장치가 아닙니다). 있는 포트: 없음. 패드 어댑터의 이름이 붙은 포트를 고르십시오. "
                 "목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 설치하십시오"
#ifdef _WIN32
                 " (장치 관리자 > 포트(COM 및 LPT))"
#endif
    },
    {"port.noPermission",
     With(kPort, {{"device", "/dev/ttyUSB0"}, {"group", "dialout"}, {"gid", 20}, {"mode", 0660}, {"user", "pos"}, {"inSession", false},
                  {"inDatabase", false}}),
     kPortHead + "/dev/ttyUSB0 열 권한이 없습니다 (/dev/ttyUSB0의 그룹은 dialout, 모드 0660: 사용자 pos은(는) 그 그룹에 없습니다. 관리자가 "
                 "'sudo usermod -aG dialout pos'로 그룹에 넣은 뒤 다시 로그인하십시오)"},
    {"port.unknown", With(kPort, {{"why", "open"}, {"error", "Input/output error"}}),
     kPortHead + "/dev/ttyS2 열 수 없습니다 (/dev/ttyS2: Input/output error)"},
    {"port.unknown", With(kPort, {{"why", "flock"}, {"error", "Invalid argument"}}), kPortHead + "/dev/ttyS2 열 수 없습니다 (flock: Invalid argument)"},
    {"init.notAsked", {}, "초기화는 --init으로 시험합니다"},
    {"init.notLoaded", {}, "프로그램이 라이브러리를 불러오지 못해 초기화를 시험하지 못했습니다"},
    {"init.notCallable", {}, "ZELK_POS_TRANS을(를) 부를 수 없어 초기화를 시험하지 못했습니다"},
    {"init.succeeded", {{"result", 0}, {"messages", {"초기화 성공"}}}, "초기화 성공 (결과 0)"},
    {"init.succeeded", {{"result", nullptr}, {"messages", Facts::array()}}, "초기화 성공"},
    {"init.refused", {{"result", -1}, {"messages", {"초기화 오류!!", "기타오류!"}}}, "초기화 오류!! / 기타오류! (결과 -1)"},
    {"init.refused", {{"result", nullptr}, {"messages", Facts::array()}}, "초기화 실패"},
    {"init.ended", {{"end", {{"started", true}, {"exitCode", 0xC0000005}, {"windowsStatus", "0xC0000005"}}}},
     "초기화하던 프로그램이 0xC0000005 접근 위반(으)로 끝났습니다"},
    {"init.endsBadly", {{"end", {{"started", true}, {"exited", true}, {"exitCode", 3}}}},
     "초기화한 뒤 프로그램이 끝날 때 상태 3(으)로 끝났습니다: 스크립트는 초기화를 실패로 읽습니다"},
    {"start.notRunnable", {{"programName", "signpad"}}, "signpad을(를) 실행할 수 없어 시작을 시험하지 못했습니다"},
    {"start.libraryExited", {{"path", "/v/libzelkpos.so"}, {"end", {{"started", true}, {"exited", true}, {"exitCode", 0}}}},
     "불러올 수 없습니다: /v/libzelkpos.so: 라이브러리가 초기화하면서 프로세스를 끝냈습니다 (상태 0(으)로 끝났습니다). 프로그램은 명령을 하지 못하고 끝납니다"},
    // Its own finaliser, or another object's.
    {"start.endsBadly", {{"path", "/v/libzelkpos.so"}, {"end", kEnd139}, {"finishing", "/v/libzelkpos.so"}},
     "불러옴: /v/libzelkpos.so - 그러나 프로그램이 끝날 때 라이브러리를 마무리하던 중 SIGBUS 시그널로 죽었습니다. 명령은 되지만 스크립트는 실패로 읽습니다"},
    {"start.endsBadly", {{"path", "/v/libzelkpos.so"}, {"end", kEnd139}, {"finishing", "/v/libother.so"}},
     "불러옴: /v/libzelkpos.so - 그러나 프로그램이 끝날 때 /v/libother.so을(를) 마무리하던 중 SIGBUS 시그널로 죽었습니다. 명령은 되지만 스크립트는 실패로 읽습니다"},
    {"start.endsBadly", {{"path", "/v/libzelkpos.so"}, {"end", {{"started", true}, {"timedOut", true}, {"seconds", 10}}}},
     "불러옴: /v/libzelkpos.so - 그러나 프로그램이 끝날 때 10초 안에 끝나지 않아 멈췄습니다. 명령은 되지만 스크립트는 실패로 읽습니다"},
    {"window.loads", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"library", "/sp/libzelkpos.so"}},
     "창 프로그램 SignPadTest: 필요한 라이브러리를 모두 찾았습니다 (/sp/libzelkpos.so)"},
    {"window.loaderRefused", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"loaderError", "/q/libQt6Widgets.so.6: file too short"}},
     "창 프로그램 SignPadTest이(가) 시작되지 않습니다: /q/libQt6Widgets.so.6: file too short"},
    {"window.libraryMissing", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"library", "libQt6Widgets.so.6"}},
     "창 프로그램 SignPadTest이(가) 시작되지 않습니다: libQt6Widgets.so.6을(를) 찾을 수 없습니다"},
    {"window.unbound", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"symbol", "ZELK_POS_TRANS"}},
     "창 프로그램 SignPadTest이(가) 시작되지 않습니다: ZELK_POS_TRANS을(를) 묶을 수 없습니다"},
    {"window.script", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}},
     "창 프로그램 SignPadTest은(는) 스크립트여서 그 라이브러리를 확인하지 못했습니다: /sp/SignPadTest"},
    {"window.dllMissing",
     {{"programName", "SignPadTest.exe"}, {"program", "C:\\sp\\SignPadTest.exe"}, {"needer", "C:\\sp\\zelkpos.dll"}, {"dll", "MSVCR120.dll"}, {"refusal", ""}},
     "창 프로그램 SignPadTest.exe이(가) 시작되지 않습니다: C:\\sp\\zelkpos.dll에 필요한 MSVCR120.dll을(를) 찾을 수 없습니다"},
    {"window.dllMissing",
     {{"programName", "SignPadTest.exe"}, {"program", "C:\\sp\\SignPadTest.exe"}, {"needer", "C:\\sp\\SignPadTest.exe"}, {"dll", "zelkpos.dll"},
      {"refusal", "C:\\sp\\zelkpos.dll이(가) 다른 아키텍처입니다 (PE x86 DLL, 프로그램은 PE x64)"}},
     "창 프로그램 SignPadTest.exe이(가) 시작되지 않습니다: C:\\sp\\SignPadTest.exe에 필요한 zelkpos.dll을(를) 쓸 수 없습니다: "
     "C:\\sp\\zelkpos.dll이(가) 다른 아키텍처입니다 (PE x86 DLL, 프로그램은 PE x64)"},
    {"window.absent", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}},
     "창 프로그램 SignPadTest이(가) 없어 그 라이브러리를 확인하지 못했습니다: /sp/SignPadTest"},
    {"window.notChecked", {{"programName", "SignPadTest"}, {"program", "/sp/SignPadTest"}, {"end", kEnd139}},
     "창 프로그램 SignPadTest의 라이브러리를 확인하지 못했습니다 (로더가 SIGBUS 시그널로 죽었습니다)"},
    {"init.ended", {{"end", {{"started", true}, {"signal", "SIGSEGV"}, {"signalNumber", 11}}}}, "초기화하던 프로그램이 SIGSEGV 시그널로 죽었습니다"},
    {"init.portInUse", {}, "6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다"},
    {"init.portAbsent", {}, "6단계에서 포트가 이 컴퓨터에 없었습니다: 초기화 실패의 원인일 가능성이 큽니다"},
};

TEST(Wording, EveryCodeReadsAsTheReportHasAlwaysRead) {
    std::set<std::string> covered;
    for (const WordingCase &c : kCases) {
        doctor::Finding finding;
        finding.code = c.code;
        finding.facts = c.facts;
        EXPECT_EQ(doctor::Worded(finding), c.text) << c.code << " " << c.facts.dump();
        const doctor::CodeWording *row = doctor::FindWording(c.code);
        ASSERT_NE(row, nullptr) << c.code << " has no row in the wording table";
        // The case uses only facts its row declares: the row is what the
        // documentation lists.
        for (const auto &[key, value] : c.facts.items()) {
            bool declared = false;
            for (const char *fact : row->facts) declared = declared || key == fact;
            EXPECT_TRUE(declared) << c.code << " does not declare the fact " << key;
        }
        covered.insert(c.code);
    }
    std::set<std::string> codes;
    for (const doctor::CodeWording &row : doctor::WordingTable()) {
        EXPECT_TRUE(codes.insert(row.code).second) << row.code << " twice in the table";
        EXPECT_TRUE(covered.count(row.code)) << row.code << " has no case here";
        EXPECT_TRUE(std::regex_match(row.code, std::regex("[a-z][a-zA-Z0-9]*\\.[a-z][a-zA-Z0-9]*"))) << row.code;
    }
}

TEST(Wording, ACodeWithoutARowStillSaysWhatWasFound) {
    doctor::Finding finding;
    finding.code = "port.unheardOf";
    finding.facts = {{"device", "/dev/ttyS0"}};
    EXPECT_EQ(doctor::Worded(finding), "port.unheardOf {\"device\":\"/dev/ttyS0\"}");
}

#ifdef SIGNPAD_DOCS_DIR
// docs/scripting.md's table of codes: "| `code` | stage | `fact`, `fact` | meaning |".
std::map<std::string, std::set<std::string>> DocumentedCodes() {
    std::ifstream doc(SIGNPAD_DOCS_DIR "/scripting.md");
    std::map<std::string, std::set<std::string>> codes;
    std::string line;
    bool inTable = false;
    const std::regex row(R"(^\| `([a-zA-Z0-9]+\.[a-zA-Z0-9]+)` \|[^|]*\|([^|]*)\|)");
    const std::regex fact("`([a-zA-Z0-9]+)`");
    while (std::getline(doc, line)) {
        if (line.rfind("### ", 0) == 0) inTable = line == "### Finding codes";
        std::smatch match;
        if (!inTable || !std::regex_search(line, match, row)) continue;
        std::set<std::string> &facts = codes[match[1]];
        const std::string listed = match[2];
        for (auto at = std::sregex_iterator(listed.begin(), listed.end(), fact); at != std::sregex_iterator(); ++at)
            facts.insert((*at)[1]);
    }
    return codes;
}

TEST(Wording, TheDocumentationListsEveryCodeWithItsFacts) {
    const std::map<std::string, std::set<std::string>> documented = DocumentedCodes();
    ASSERT_FALSE(documented.empty()) << "no table of codes in " SIGNPAD_DOCS_DIR "/scripting.md";
    std::set<std::string> inTable;
    for (const doctor::CodeWording &row : doctor::WordingTable()) {
        inTable.insert(row.code);
        const auto doc = documented.find(row.code);
        if (doc == documented.end()) {
            ADD_FAILURE() << row.code << " is not documented";
            continue;
        }
        EXPECT_EQ(doc->second, std::set<std::string>(row.facts.begin(), row.facts.end())) << row.code << "'s facts";
    }
    for (const auto &[code, facts] : documented) EXPECT_TRUE(inTable.count(code)) << code << " is documented but the doctor never gives it";
}
#endif

} // namespace
