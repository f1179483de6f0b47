// The installer's choice for a till, made as the loader will make it for
// the programs it would install: from the search of this installer's
// architecture and, on 64-bit Windows, of the other one, each file met
// judged by the loader's rules.
#pragma once

#include "WindowsLoaderRules.h"

#include <string>
#include <vector>

namespace doctor {

// One file met along a search.
struct MetPlace {
    std::string path;         // as the programs name it
    std::string place;        // the search place's label
    bool systemFolder = false; // the searching programs' own system folder
    LoaderAnswer answer;
    std::string missingEntryPoint; // for a DLL taken: an entry point it lacks
};

struct ArchitectureSearch {
    unsigned machine = kMachineX86;
    std::vector<MetPlace> met; // in the search's order, only places where something lies
};

enum class InstallChoice {
    Install = 0,        // a DLL the programs load, or none at all (the stand-in goes in)
    OtherInstaller = 8, // only the other architecture's programs load the DLL found
    Unreadable = 10,    // the file the loader meets cannot be read now
    Unusable = 11,      // a zelkpos.dll that no program of either architecture can use
    Misplaced = 12,     // a DLL in the other architecture's system folder, which its own programs never search
};

struct InstallDecision {
    InstallChoice choice = InstallChoice::Install;
    const MetPlace *file = nullptr; // the file it is about (none: install with the stand-in)
    bool fileIsOwnArchitecture = false; // Misplaced: the DLL suits this installer once moved
};

// `other` is null where Windows runs only one architecture.
InstallDecision DecideInstall(const ArchitectureSearch &own, const ArchitectureSearch *other);

// The answers of a search, for FollowSearch.
std::vector<LoaderAnswer> Answers(const ArchitectureSearch &search);

} // namespace doctor
