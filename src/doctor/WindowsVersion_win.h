// The Windows the doctor runs on, as the kernel states it: no compatibility
// shim can make RtlGetVersion lie the way it makes GetVersionEx lie.
#pragma once

#include <string>

namespace doctor {

struct WindowsVersion {
    bool known = false;
    unsigned major = 0, minor = 0, build = 0, servicePack = 0;
    std::string text;       // "Windows 10.0 빌드 19045", with the service pack where there is one
    bool supported = false; // Windows 7 SP1 or later
};

WindowsVersion RunningWindows();

} // namespace doctor
