#include "WindowsInstallChoice.h"

namespace doctor {
namespace {

InstallDecision Decision(InstallChoice choice, const MetPlace *file) {
    InstallDecision decision;
    decision.choice = choice;
    decision.file = file;
    return decision;
}

// A taken DLL that lacks an entry point stops the start as surely as a
// file that is no DLL.
bool Usable(const MetPlace &taken) {
    return taken.missingEntryPoint.empty();
}

// A DLL of the other architecture in the searching programs' own system
// folder: the architecture it is for has a system folder of its own and
// never looks here.
const MetPlace *Misplaced(const ArchitectureSearch &search) {
    for (const MetPlace &met : search.met)
        if (met.systemFolder && met.answer.otherArchitecture) return &met;
    return nullptr;
}

} // namespace

std::vector<LoaderAnswer> Answers(const ArchitectureSearch &search) {
    std::vector<LoaderAnswer> answers;
    for (const MetPlace &met : search.met) answers.push_back(met.answer);
    return answers;
}

InstallDecision DecideInstall(const ArchitectureSearch &own, const ArchitectureSearch *other) {
    const SearchOutcome mine = FollowSearch(Answers(own));
    if (mine.stopped >= 0) {
        const MetPlace &file = own.met[static_cast<std::size_t>(mine.stopped)];
        return Decision(file.answer.unreadable ? InstallChoice::Unreadable : InstallChoice::Unusable, &file);
    }
    if (mine.taken >= 0) {
        const MetPlace &file = own.met[static_cast<std::size_t>(mine.taken)];
        return Decision(Usable(file) ? InstallChoice::Install : InstallChoice::Unusable, &file);
    }
    // Nothing these programs can load: what the other architecture's make of the till.
    if (other != nullptr) {
        const SearchOutcome theirs = FollowSearch(Answers(*other));
        if (theirs.taken >= 0) {
            const MetPlace &file = other->met[static_cast<std::size_t>(theirs.taken)];
            return Decision(Usable(file) ? InstallChoice::OtherInstaller : InstallChoice::Unusable, &file);
        }
        // A file both meet, which ours pass by and theirs stop at (an x64
        // program named zelkpos.dll, met by the 32-bit installer).
        if (theirs.stopped >= 0) {
            const MetPlace &file = other->met[static_cast<std::size_t>(theirs.stopped)];
            for (const MetPlace &met : own.met)
                if (met.path == file.path)
                    return Decision(file.answer.unreadable ? InstallChoice::Unreadable : InstallChoice::Unusable, &file);
        }
        for (const ArchitectureSearch *search : {&own, other})
            if (const MetPlace *file = Misplaced(*search)) {
                InstallDecision decision = Decision(InstallChoice::Misplaced, file);
                decision.fileIsOwnArchitecture = search != &own;
                return decision;
            }
    }
    // Only the other architecture's DLL, and no Windows here that runs its
    // programs (a 64-bit DLL on 32-bit Windows): no installer can use it.
    if (mine.firstPassedBy >= 0 && other == nullptr)
        return Decision(InstallChoice::Unusable, &own.met[static_cast<std::size_t>(mine.firstPassedBy)]);
    return Decision(InstallChoice::Install, nullptr);
}

} // namespace doctor
