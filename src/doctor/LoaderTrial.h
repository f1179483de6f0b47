// What the loader does with the pad library, found out without risking the
// doctor: its judgement of each file its search meets, and a trial load.
#pragma once

#include "BinaryFormat.h"

#include <string>
#include <vector>

namespace doctor {

struct FileJudgement {
    enum class Answer {
        Takes,   // the search ends here: the loader maps this file
        Skips,   // the loader passes over it and looks further
        Refuses, // the search ends here with the loader's error
        Unknown, // the system's loader is not judged: only the format is known
    };
    Answer answer = Answer::Unknown;
    std::string why;      // for Skips and Refuses
    std::string cutShort; // the file ends before what its headers describe: it cannot load
    bool unopened = false; // Skips because the file cannot be opened
};

// What the loader does when its search meets the file at `path` (UTF-8),
// for a program of the format `own`; `format` is the file's, as read.
FileJudgement JudgeLibraryFile(const std::string &path, const BinaryFormat &format, const BinaryFormat &own);

struct LoadTrial {
    bool loaded = false;
    std::string file;        // the file the loader took (UTF-8, absolute); also, where the system tells,
                             // the one it was loading when the trial crashed or overran
    std::string error;       // the loader's own words when it could not load
    std::string ended;       // how the trial ended when it could not tell: a signal, the time limit
    std::vector<bool> found; // for each name asked about: exported or not
};

// Loads the library by file name through the loader's search, as the
// programs do, looks up `names`, and unloads it. Where the system can, the
// load happens in a child process, so that a library that crashes its
// loader leaves the doctor running.
LoadTrial TryLoad(const char *fileName, const std::vector<std::string> &names);

} // namespace doctor
