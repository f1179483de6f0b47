// How the doctor words its findings in Korean: one row per finding code,
// with the facts the code carries and the line made of them. The judges
// decide a code and its facts; only this table writes the sentence, so a
// script counts the codes and a helpdesk reads the same line as before.
//
// A new finding is a new row here (its code camelCase after a dotted area,
// "library.otherArchitecture"), a row in docs/scripting.md's table of codes
// and a case in the wording test; the tests fail on any of the three missing.
#pragma once

#include "Diagnosis.h"
#include "ProgramRun.h"

#include <string>
#include <vector>

namespace doctor {

struct CodeWording {
    const char *code;
    std::vector<const char *> facts; // every fact the code may carry, by name
    std::string (*words)(const Facts &facts);
};

// Every code the doctor gives, in the order of the stages.
const std::vector<CodeWording> &WordingTable();

// The row of `code`; nullptr for a code the table lacks.
const CodeWording *FindWording(const std::string &code);

// How a program ended, as facts ("exitCode", "signal", "timedOut" ...) and
// in words: "SIGBUS 시그널로 죽었습니다".
Facts EndFacts(const ProgramEnd &end, int seconds);
std::string EndWords(const Facts &end);

} // namespace doctor
