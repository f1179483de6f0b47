#include "PortProbe.h"

namespace doctor {

const char *PortStateName(PortProbe::State state) {
    switch (state) {
    case PortProbe::State::Free: return "free";
    case PortProbe::State::Absent: return "absent";
    case PortProbe::State::InUse: return "inUse";
    case PortProbe::State::NoPermission: return "noPermission";
    case PortProbe::State::Unknown: return "unknown";
    }
    return "unknown";
}

std::string PortProbeText(const PortProbe &probe, const std::vector<SerialPort> &ports) {
    const std::string detail = probe.detail.empty() ? "" : " (" + probe.detail + ")";
    switch (probe.state) {
    case PortProbe::State::Free:
        return "열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)";
    case PortProbe::State::Absent: {
        std::string list;
        for (const SerialPort &port : ports) list += (list.empty() ? "" : ", ") + port.name;
        return "이 컴퓨터에 없습니다" + detail + ". 있는 포트: " + (list.empty() ? std::string("없음") : list) +
               ". 패드 어댑터의 이름이 붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 "
               "설치하십시오"
#ifdef _WIN32
               " (장치 관리자 > 포트(COM 및 LPT))"
#endif
            ;
    }
    case PortProbe::State::InUse:
        return "다른 프로그램이 쓰고 있습니다" + detail +
               ". POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오";
    case PortProbe::State::NoPermission:
        return "열 권한이 없습니다" + detail;
    case PortProbe::State::Unknown:
        return "열 수 없습니다" + detail;
    }
    return {};
}

} // namespace doctor
