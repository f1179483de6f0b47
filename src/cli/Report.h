// How an outcome reaches the console.
#pragma once

#include "Outcome.h"

#include <string>

// The version of the JSON object's layout, its first field: raised when a
// field changes meaning or goes away, so that scripts can rely on the rest.
constexpr int kOutcomeJsonVersion = 1;

// One JSON object (UTF-8) with every field, null where it does not apply.
std::string OutcomeJson(const Outcome &outcome);

// The data for standard output and the messages for standard error, as the
// console shows them (ForConsole): sign data or record on standard output;
// the operator's messages, and after a signature the bitmap's path (as the
// system's bytes, unconverted), on standard error.
void OutcomeText(const Outcome &outcome, std::string &out, std::string &err);
