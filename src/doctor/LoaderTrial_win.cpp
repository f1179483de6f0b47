#include "LoaderTrial.h"

#include "Loader.h"

namespace doctor {

FileJudgement JudgeLibraryFile(const std::string &, const BinaryFormat &format, const BinaryFormat &own) {
    FileJudgement judgement;
    if (format.library && format.sameArchitecture(own)) judgement.answer = FileJudgement::Answer::Takes;
    return judgement;
}

// Windows has no fork: the library is loaded here and unloaded at once.
LoadTrial TryLoad(const char *fileName, const std::vector<std::string> &names) {
    LoadTrial trial;
    DynamicLibrary library;
    trial.loaded = library.load(fileName, trial.error);
    if (!trial.loaded) return trial;
    trial.file = library.file();
    for (const std::string &name : names) trial.found.push_back(library.symbol(name.c_str()) != nullptr);
    return trial;
}

} // namespace doctor
