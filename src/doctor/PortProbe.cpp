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

std::vector<Finding> PortNotes(const PortProbe &probe, const Facts &chosen) {
    std::vector<Finding> notes;
    for (const PortProbe::StaleLock &lock : probe.staleLocks) {
        Facts facts = chosen;
        facts["lockFile"] = lock.file;
        facts["pid"] = lock.pid > 0 ? Facts(lock.pid) : Facts(nullptr);
        notes.push_back({6, Verdict::Info, "port.staleLock", std::move(facts)});
    }
    return notes;
}

Finding PortFinding(const PortProbe &probe, const Facts &chosen, const std::vector<SerialPort> &ports) {
    Facts facts = chosen;
    facts["device"] = probe.device;
    if (probe.state != PortProbe::State::Free) facts["detail"] = probe.detail;
    if (probe.state == PortProbe::State::Absent) {
        std::vector<std::string> names;
        for (const SerialPort &port : ports) names.push_back(port.name);
        facts["ports"] = names;
    }
    return {6, Verdict::Info, std::string("port.") + PortStateName(probe.state), std::move(facts)};
}

} // namespace doctor
