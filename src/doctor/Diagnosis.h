// The doctor's findings: one line per check, each under the stage it
// belongs to, with a verdict.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace doctor {

enum class Verdict { Pass, Fail, Info, Skipped };

struct Check {
    int stage = 0;
    Verdict verdict = Verdict::Info;
    std::string text; // UTF-8, Korean
};

// A library file the loader would meet, in the loader's order.
struct Candidate {
    std::string place;  // which part of the search: "LD_LIBRARY_PATH", "RUNPATH", ...
    std::string path;
    std::string format; // what the file is
    bool matches = false;
    bool used = false;  // the file the loader takes for the programs, even one cut short
    bool blocking = false; // not a file the loader can read without waiting
    bool stops = false;    // the loader's search ends here with an error
    std::string cutShort;  // why the file, though the loader takes it, cannot load
};

struct Diagnosis {
    std::vector<Check> checks;
    std::vector<Candidate> candidates;
    std::optional<std::string> loadedFile;
    std::optional<bool> standIn;
    std::vector<std::string> ports;
    std::string port;
    std::optional<int> initResult;

    void add(int stage, Verdict verdict, std::string text) {
        checks.push_back({stage, verdict, std::move(text)});
    }

    // 0 when every check holds, else the number of the first stage that failed.
    int status() const {
        for (const Check &check : checks)
            if (check.verdict == Verdict::Fail) return check.stage;
        return 0;
    }
};

} // namespace doctor
