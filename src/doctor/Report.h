// The diagnosis for the installer: one line per check, or one JSON object.
#pragma once

#include "Diagnosis.h"

#include <string>

namespace doctor {

// The report's lines (UTF-8): one a check, "[1] 통과  ...", written as the
// checks are made, then the closing verdict.
std::string CheckLine(const Check &check);
std::string ClosingLine(const Diagnosis &d);

// The version of the JSON object's layout, its first field: raised when a
// field changes meaning or goes away, so that scripts can rely on the rest.
constexpr int kDiagnosisJsonVersion = 4;

// One JSON object (UTF-8) with the status, every check and what was found.
std::string DiagnosisJson(const Diagnosis &d);

// The same object for a usage error: status 64, nothing checked, the reason
// as "message" (null in a diagnosis), the port as far as it was read.
std::string UsageErrorJson(int status, const std::string &message, const std::string &port);

} // namespace doctor
