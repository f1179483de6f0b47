// What the Windows loader does with a file of the library's name that it
// meets along its search for a DLL a program imports: takes it, passes it by
// and looks on, or stops there and the program's start ends with a status.
// One set of rules for the doctor's trial, its walk through a DLL's imports
// and the installer's probe; nothing here asks the system, so the rules are
// the same (and tested) on every system this is built on.
//
// Where Microsoft's documentation is silent, the rules follow what Windows
// is known to do, and where wine differs they still follow Windows:
//   - a DLL (or program) of the other of the two Windows architectures (x86,
//     x64) is passed by, and the search goes on; when nothing else is found
//     the start ends with 0xC000007B;
//   - a file that is no PE image (text, empty, a 16-bit NE file, a DOS
//     program), a folder, a PE file of a machine Windows cannot run here
//     (ARM64, ARM) and a program (EXE) of the programs' own machine stop the
//     search: the program cannot start (wine ends these starts 0xC0000135);
//   - a file the loader cannot open (held by another process with no
//     sharing, or without read permission) stops it too;
//   - an IL-only .NET assembly without "32-bit required" is mapped by
//     either architecture's loader: it is taken, not passed by, and then
//     lacks the entry points (0xC0000139; wine starts the program and the
//     first call fails).
#pragma once

#include "Judgement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace doctor {

constexpr unsigned kMachineX86 = 0x14C;
constexpr unsigned kMachineX64 = 0x8664;

// The statuses a start ends with, as Windows names them.
constexpr uint32_t kStatusAccessDenied = 0xC0000022;
constexpr uint32_t kStatusSharingViolation = 0xC0000043;
constexpr uint32_t kStatusFileIsADirectory = 0xC00000BA;
constexpr uint32_t kStatusInvalidImageFormat = 0xC000007B;
constexpr uint32_t kStatusDllNotFound = 0xC0000135;
constexpr uint32_t kStatusEntryPointNotFound = 0xC0000139;
constexpr uint32_t kStatusMappedFileSizeZero = 0xC000011E;
constexpr uint32_t kStatusInvalidImageNeFormat = 0xC000012E;
constexpr uint32_t kStatusInvalidImageNotMz = 0xC000012F;

// What lies at a path of the search, as the caller found it.
struct MetFile {
    enum class What { Nothing, Folder, Locked, Denied, Bytes };
    What what = What::Nothing;
    std::vector<unsigned char> bytes; // What::Bytes: the file from its start (whole, for the CLR header)
};

// Bytes of a met file worth reading: the headers, the CLR header and the
// export table of any pad library lie well inside.
inline constexpr std::size_t kMetFileLimit = 64u << 20;

enum class LoaderAction { Takes, PassesBy, Stops };

struct LoaderAnswer {
    LoaderAction action = LoaderAction::PassesBy;
    uint32_t status = 0;            // Stops: the status the programs' start ends with
    std::string kind;               // what the file is (Korean): "PE x86 DLL", "빈 파일입니다" ...
    std::string architecture;       // "PE x86", "PE x64", "PE ARM64" ...; empty for what is no PE file
    bool otherArchitecture = false; // passed by: of the other Windows architecture
    bool unreadable = false;        // stopped: the loader cannot open it
    bool program = false;           // stopped: a program (EXE), not a DLL
    bool dotNet = false;            // an IL-only .NET assembly, which either architecture takes
    bool there = false;             // anything at all lies at the path
};

// The loader's answer for a file met by a program of `programMachine`
// (kMachineX86 or kMachineX64).
LoaderAnswer JudgeMetFile(const MetFile &file, unsigned programMachine);

// The whole search, given each place's answer in the search's order.
struct SearchOutcome {
    int taken = -1;          // the file taken
    int stopped = -1;        // the file the search stopped at
    int firstPassedBy = -1;  // the first file passed by as of the other architecture
    uint32_t status = 0;     // 0 when a file was taken; else how the start ends
};
SearchOutcome FollowSearch(const std::vector<LoaderAnswer> &answers);

// The doctor's account of a file met at `place`, for its stage 1.
TriedFile TriedFileFor(const std::string &place, const std::string &path, const LoaderAnswer &answer);

// The three entry points the programs import, by their undecorated names.
const std::vector<std::string> &ProgramImports();

// The first of them that a DLL's bytes do not export ("" when all are
// there); forwarded ones count as there, as the loader follows them later.
std::string MissingEntryPoint(const std::vector<unsigned char> &bytes);

} // namespace doctor
