// The programs' own start, tried for stages 1 to 3: the console `signpad`
// beside the doctor, started as the programs start, and what the system
// tells of it.
#pragma once

#include "Judgement.h"

#include <string>

namespace doctor {

// The console beside the doctor (UTF-8).
std::string ConsolePath();

// Starts the console as the programs start (`signpad --version`), with
// whatever account of the start the system gives.
StartFacts TryStart();

// Whether each entry point binds, and to what, for the start found.
BindFacts TryBind(const StartFacts &start);

// The window beside the doctor, asked of the loader: what it lacks to start.
WindowFacts TryWindow();

} // namespace doctor
