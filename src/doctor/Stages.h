// The doctor's stages, in the order an installation needs them.
#pragma once

#include "Diagnosis.h"

#include <string>

namespace doctor {

struct Options {
    bool init = false;
    std::string port = "3";
};

// Runs every stage that can run and records what each found.
Diagnosis Diagnose(const Options &options);

} // namespace doctor
