#include "PortProbe.h"

namespace doctor {

const char *PortStateName(PortProbe::State state) {
    switch (state) {
    case PortProbe::State::Free: return "free";
    case PortProbe::State::Absent: return "absent";
    case PortProbe::State::InUse: return "inUse";
    case PortProbe::State::NoPermission: return "noPermission";
    case PortProbe::State::Unknown: return "unknown";
    case PortProbe::State::Unconfirmed: return "unconfirmed";
    }
    return "unknown";
}

std::vector<Finding> PortNotes(const PortProbe &probe, const Facts &chosen) {
    std::vector<Finding> notes;
    for (const PortProbe::LockNote &lock : probe.locks) {
        Facts facts = chosen;
        facts["lockFile"] = lock.file;
        if (lock.pid) facts["pid"] = *lock.pid;
        else facts["bytes"] = lock.bytes;
        notes.push_back({6, Verdict::Info, lock.pid ? "port.staleLock" : "port.lockUnclear", std::move(facts)});
    }
    return notes;
}

Finding PortFinding(const PortProbe &probe, const Facts &chosen, const std::vector<SerialPort> &ports) {
    Facts facts = chosen;
    facts["device"] = probe.device;
    for (const auto &[key, value] : probe.facts.items()) facts[key] = value;
    if (probe.state == PortProbe::State::Absent) {
        std::vector<std::string> names;
        for (const SerialPort &port : ports) names.push_back(port.name);
        facts["ports"] = names;
    }
    return {6, Verdict::Info, std::string("port.") + PortStateName(probe.state), std::move(facts)};
}

} // namespace doctor
