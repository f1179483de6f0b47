// The doctor's findings: one check each, under the stage it belongs to, with
// a verdict, a stable code a script can count, and the facts behind it. The
// Korean line is worded from the code and the facts in one place
// (Wording.h), never at the moment of judgement.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace doctor {

enum class Verdict { Pass, Fail, Info, Skipped };

// What a finding is about, by name: "path", "architecture", "pids" ...
// (an object; strings UTF-8).
using Facts = nlohmann::ordered_json;

struct Finding {
    int stage = 0;
    Verdict verdict = Verdict::Info;
    std::string code;             // "library.otherArchitecture", "port.inUse": a row of the wording table
    Facts facts = Facts::object();
};

struct Check : Finding {
    std::string text; // UTF-8, Korean: the code's wording of the facts
};

// The Korean line of a finding (Wording.cpp).
std::string Worded(const Finding &finding);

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

// A serial port of the machine and what is behind it.
struct SerialPort {
    std::string name;   // "COM3", "ttyUSB0"
    std::string device; // the device's own name: a friendly name, a USB product; empty when unknown
};

struct Diagnosis {
    std::vector<Check> checks;
    std::vector<Candidate> candidates;
    std::optional<std::string> loadedFile;
    std::optional<bool> standIn;
    std::vector<SerialPort> ports;
    std::string port;
    std::string portState; // what opening the chosen port found ("free", "inUse" ...); empty when not opened
    std::optional<int> initResult;

    // Told of each check as it is made, so that what was found is out
    // before anything later can end the doctor.
    std::function<void(const Check &)> onCheck;

    void add(Finding finding) {
        Check check;
        check.text = Worded(finding);
        static_cast<Finding &>(check) = std::move(finding);
        checks.push_back(std::move(check));
        if (onCheck) onCheck(checks.back());
    }
    void add(int stage, Verdict verdict, std::string code, Facts facts = Facts::object()) {
        add(Finding{stage, verdict, std::move(code), std::move(facts)});
    }

    // 0 when every check holds, else the number of the first stage that failed.
    int status() const {
        for (const Check &check : checks)
            if (check.verdict == Verdict::Fail) return check.stage;
        return 0;
    }
};

} // namespace doctor
