// The Windows doctor's trial load runs in a second copy of the doctor,
// started with an argument the usage does not show. This is that copy's side.
#pragma once

namespace doctor {

// The argument that makes the doctor the trial load's child.
extern const wchar_t kTrialChildArgument[];

// When this process was started as the trial's child: loads the library,
// reports on the pipe its command line names, and never returns. Otherwise
// returns at once.
void RunIfTrialChild();

} // namespace doctor
