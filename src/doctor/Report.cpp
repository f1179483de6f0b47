#include "Report.h"

#include <nlohmann/json.hpp>

namespace doctor {
namespace {

const char *VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass: return "통과";
    case Verdict::Fail: return "실패";
    case Verdict::Info: return "정보";
    case Verdict::Skipped: return "건너뜀";
    }
    return "";
}

const char *VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass: return "pass";
    case Verdict::Fail: return "fail";
    case Verdict::Info: return "info";
    case Verdict::Skipped: return "skipped";
    }
    return "";
}

} // namespace

std::string CheckLine(const Check &check) {
    return "[" + std::to_string(check.stage) + "] " + VerdictText(check.verdict) + "  " + check.text + "\n";
}

std::string ClosingLine(const Diagnosis &d) {
    const int status = d.status();
    return status == 0 ? "진단: 모든 확인 통과\n" : "진단: " + std::to_string(status) + "단계에서 실패\n";
}


namespace {

using Json = nlohmann::ordered_json;

std::string Dumped(const Json &json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace

std::string DiagnosisJson(const Diagnosis &d) {
    Json json;
    json["formatVersion"] = kDiagnosisJsonVersion;
    json["status"] = d.status();
    Json checks = Json::array();
    for (const Check &check : d.checks)
        checks.push_back(Json{{"stage", check.stage}, {"verdict", VerdictName(check.verdict)}, {"text", check.text},
                              {"code", check.code}, {"facts", check.facts}});
    json["checks"] = checks;
    Json candidates = Json::array();
    for (const Candidate &c : d.candidates)
        candidates.push_back(Json{{"place", c.place}, {"path", c.path}, {"format", c.format},
                                  {"matches", c.matches}, {"used", c.used}});
    json["candidates"] = candidates;
    json["library"] = d.loadedFile ? Json(*d.loadedFile) : Json(nullptr);
    json["standIn"] = d.standIn ? Json(*d.standIn) : Json(nullptr);
    json["port"] = d.port;
    Json ports = Json::array();
    for (const SerialPort &port : d.ports) ports.push_back(Json{{"name", port.name}, {"device", port.device}});
    json["ports"] = ports;
    json["portState"] = d.portState.empty() ? Json(nullptr) : Json(d.portState);
    json["initResult"] = d.initResult ? Json(*d.initResult) : Json(nullptr);
    json["message"] = nullptr;
    return Dumped(json);
}

std::string UsageErrorJson(int status, const std::string &message, const std::string &port) {
    Json json;
    json["formatVersion"] = kDiagnosisJsonVersion;
    json["status"] = status;
    json["checks"] = Json::array();
    json["candidates"] = Json::array();
    json["library"] = nullptr;
    json["standIn"] = nullptr;
    json["port"] = port;
    json["ports"] = Json::array();
    json["portState"] = nullptr;
    json["initResult"] = nullptr;
    json["message"] = message;
    return Dumped(json);
}

} // namespace doctor
