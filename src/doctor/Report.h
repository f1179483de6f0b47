// The diagnosis for the installer: one line per check, or one JSON object.
#pragma once

#include "Diagnosis.h"

#include <string>

namespace doctor {

// "[1] 통과  ..." lines (UTF-8), then the closing verdict.
std::string DiagnosisText(const Diagnosis &d);

// One JSON object (UTF-8) with the status, every check and what was found.
std::string DiagnosisJson(const Diagnosis &d);

} // namespace doctor
