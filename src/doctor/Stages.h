// The doctor's stages, in the order an installation needs them.
#pragma once

#include "Diagnosis.h"

#include <functional>
#include <string>

namespace doctor {

struct Options {
    bool init = false;
    std::string port = "3";
    bool openPort = true; // stage 6 opens and closes the chosen port
};

// Runs every stage that can run and records what each found; `onCheck`
// hears of each check as it is made.
Diagnosis Diagnose(const Options &options, std::function<void(const Check &)> onCheck = {});

} // namespace doctor
