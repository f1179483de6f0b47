// The Windows loader's rules for a file of the library's name, and the
// three that follow them: the doctor's trial (what each file's fate is),
// its walk through a DLL's imports and the installer's probe (what the
// installer does about it). One table holds all to the same answer.
#include "ByteWriter.h"
#include "Judgement.h"
#include "WindowsInstallChoice.h"
#include "WindowsLoaderRules.h"

#ifdef _WIN32
#include "SystemFolders_win.h"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using bytes::Bytes;
using doctor::InstallChoice;
using doctor::LoaderAction;
using doctor::MetFile;

using bytes::Put16;
using bytes::Put32;
using bytes::PutText;

struct PeShape {
    uint16_t machine = 0x14C;
    bool dll = true;
    bool exports = true;     // the three entry points
    uint32_t clrFlags = 0;   // a CLR header with these flags, when not 0
};

// A PE file with one section at 0x1000 (file offset 0x200) holding its
// export table and, for a .NET assembly, its CLR header.
Bytes Pe(const PeShape &shape) {
    Bytes b(0x600, 0);
    PutText(b, 0, "MZ");
    Put32(b, 0x3C, 0x40);
    PutText(b, 0x40, std::string("PE\0\0", 4));
    Put16(b, 0x44, shape.machine);
    Put16(b, 0x46, 1);
    const bool plus = shape.machine != 0x14C;
    const uint16_t optionalSize = plus ? 0xF0 : 0xE0;
    Put16(b, 0x54, optionalSize);
    Put16(b, 0x56, static_cast<uint16_t>(0x0022 | (shape.dll ? 0x2000 : 0)));
    const std::size_t optional = 0x58;
    Put16(b, optional, plus ? 0x20B : 0x10B);
    const std::size_t directories = optional + (plus ? 112 : 96);
    Put32(b, directories - 4, 16);
    const std::size_t section = optional + optionalSize;
    Put32(b, section + 8, 0x400);
    Put32(b, section + 12, 0x1000);
    Put32(b, section + 16, 0x400);
    Put32(b, section + 20, 0x200);
    Put32(b, section + 36, 0x60000020); // code, executable, readable
    if (shape.exports) {
        // Export directory at 0x1000; functions at 0x1040, names at 0x1050,
        // ordinals at 0x1060, the names' texts from 0x1080.
        Put32(b, directories, 0x1000);
        Put32(b, directories + 4, 0x28);
        Put32(b, 0x200 + 20, 3);
        Put32(b, 0x200 + 24, 3);
        Put32(b, 0x200 + 28, 0x1040);
        Put32(b, 0x200 + 32, 0x1050);
        Put32(b, 0x200 + 36, 0x1060);
        const char *names[] = {"CallPosSetKey", "CallPosSetPath", "ZELK_POS_TRANS"};
        for (uint32_t i = 0; i < 3; ++i) {
            Put32(b, 0x240 + 4 * i, 0x1200 + i);
            Put32(b, 0x250 + 4 * i, 0x1080 + 0x20 * i);
            Put16(b, 0x260 + 2 * i, static_cast<uint16_t>(i));
            PutText(b, 0x280 + 0x20 * i, names[i]);
        }
    }
    if (shape.clrFlags != 0) {
        Put32(b, directories + 8 * 14, 0x1100);
        Put32(b, directories + 8 * 14 + 4, 72);
        Put32(b, 0x300, 72);
        Put32(b, 0x300 + 16, shape.clrFlags);
    }
    return b;
}

MetFile Met(MetFile::What what, Bytes bytes = {}) {
    MetFile met;
    met.what = what;
    met.bytes = std::move(bytes);
    return met;
}

MetFile File(Bytes bytes) {
    return Met(MetFile::What::Bytes, std::move(bytes));
}

Bytes Ne() {
    Bytes b(0x80, 0);
    PutText(b, 0, "MZ");
    Put32(b, 0x3C, 0x40);
    PutText(b, 0x40, "NE");
    return b;
}

// What a program of one architecture's loader does with the file.
struct Answer {
    LoaderAction action;
    uint32_t status; // Stops: the start's status
};

struct RuleCase {
    const char *name;
    MetFile file;
    Answer x86, x64;
    InstallChoice i686Installer, x64Installer; // the file alone in the program folder, 64-bit Windows
};

void PrintTo(const RuleCase &c, std::ostream *os) {
    *os << c.name;
}

constexpr Answer kTakes{LoaderAction::Takes, 0};
constexpr Answer kPassesBy{LoaderAction::PassesBy, 0};
constexpr Answer Stops(uint32_t status) {
    return {LoaderAction::Stops, status};
}

doctor::ArchitectureSearch Alone(const MetFile &file, unsigned machine) {
    doctor::ArchitectureSearch search;
    search.machine = machine;
    doctor::MetPlace place;
    place.path = "C:\\SignPadTest\\zelkpos.dll";
    place.place = "프로그램 폴더";
    place.answer = doctor::JudgeMetFile(file, machine);
    if (place.answer.action == LoaderAction::Takes) place.missingEntryPoint = doctor::MissingEntryPoint(file.bytes);
    search.met.push_back(place);
    return search;
}

// The doctor's fate for the file, as its trial describes it.
doctor::FileFate DoctorFate(const doctor::LoaderAnswer &answer) {
    doctor::StartFacts start;
    const doctor::TriedFile file = doctor::TriedFileFor("프로그램 폴더", "C:\\SignPadTest\\zelkpos.dll", answer);
    start.files = {file};
    const doctor::SearchOutcome outcome = doctor::FollowSearch({answer});
    if (outcome.taken == 0 || outcome.stopped == 0) start.last = file.path;
    return doctor::DecideFile(file, start);
}

class WindowsLoaderRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(WindowsLoaderRulesTest, LoaderDoctorAndInstallerAgree) {
    const RuleCase &c = GetParam();
    for (const auto &[machine, want] : {std::pair{doctor::kMachineX86, c.x86}, std::pair{doctor::kMachineX64, c.x64}}) {
        SCOPED_TRACE(machine == doctor::kMachineX86 ? "32-bit programs" : "64-bit programs");
        const doctor::LoaderAnswer answer = doctor::JudgeMetFile(c.file, machine);
        EXPECT_EQ(answer.action, want.action);
        EXPECT_EQ(answer.status, want.status);
        // The trial: taken is used, passed by is skipped, a stop is where the search ends.
        const doctor::FileFate fate = DoctorFate(answer);
        switch (want.action) {
        case LoaderAction::Takes: EXPECT_EQ(fate, doctor::FileFate::Taken); break;
        case LoaderAction::PassesBy: EXPECT_EQ(fate, doctor::FileFate::Skipped); break;
        case LoaderAction::Stops:
            EXPECT_TRUE(fate == doctor::FileFate::Refused || fate == doctor::FileFate::OtherKind || fate == doctor::FileFate::Locked)
                << static_cast<int>(fate);
            break;
        }
        // The walk through imports ends its search the same way.
        const doctor::SearchOutcome outcome = doctor::FollowSearch({answer});
        EXPECT_EQ(outcome.taken == 0, want.action == LoaderAction::Takes);
        EXPECT_EQ(outcome.stopped == 0, want.action == LoaderAction::Stops);
        if (want.action == LoaderAction::PassesBy) {
            EXPECT_EQ(outcome.status, doctor::kStatusInvalidImageFormat);
        }
    }
    const doctor::ArchitectureSearch x86 = Alone(c.file, doctor::kMachineX86), x64 = Alone(c.file, doctor::kMachineX64);
    EXPECT_EQ(doctor::DecideInstall(x86, &x64).choice, c.i686Installer) << "i686 installer";
    EXPECT_EQ(doctor::DecideInstall(x64, &x86).choice, c.x64Installer) << "x86_64 installer";
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsLoaderRulesTest,
    ::testing::Values(
        RuleCase{"Dll32", File(Pe({0x14C})), kTakes, kPassesBy, InstallChoice::Install, InstallChoice::OtherInstaller},
        RuleCase{"Dll64", File(Pe({0x8664})), kPassesBy, kTakes, InstallChoice::OtherInstaller, InstallChoice::Install},
        // A 64-bit program named zelkpos.dll: passed by as the other
        // machine's, and stopped at as no DLL: neither installer's.
        RuleCase{"Exe64", File(Pe({0x8664, false})), kPassesBy, Stops(doctor::kStatusInvalidImageFormat), InstallChoice::Unusable,
                 InstallChoice::Unusable},
        RuleCase{"Arm64Dll", File(Pe({0xAA64})), Stops(doctor::kStatusInvalidImageFormat), Stops(doctor::kStatusInvalidImageFormat),
                 InstallChoice::Unusable, InstallChoice::Unusable},
        // IL only, not 32-bit required: either architecture maps it, and it
        // has none of the entry points.
        RuleCase{"DotNetIlOnly", File(Pe({0x14C, true, false, 0x1})), kTakes, kTakes, InstallChoice::Unusable, InstallChoice::Unusable},
        // ... where "32-bit required" makes it a 32-bit DLL.
        RuleCase{"DotNet32BitRequired", File(Pe({0x14C, true, true, 0x3})), kTakes, kPassesBy, InstallChoice::Install,
                 InstallChoice::OtherInstaller},
        RuleCase{"Text", File(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'l', 'l', '\n'}), Stops(doctor::kStatusInvalidImageNotMz),
                 Stops(doctor::kStatusInvalidImageNotMz), InstallChoice::Unusable, InstallChoice::Unusable},
        RuleCase{"Empty", File({}), Stops(doctor::kStatusMappedFileSizeZero), Stops(doctor::kStatusMappedFileSizeZero),
                 InstallChoice::Unusable, InstallChoice::Unusable},
        RuleCase{"Ne16Bit", File(Ne()), Stops(doctor::kStatusInvalidImageNeFormat), Stops(doctor::kStatusInvalidImageNeFormat),
                 InstallChoice::Unusable, InstallChoice::Unusable},
        RuleCase{"Folder", Met(MetFile::What::Folder), Stops(doctor::kStatusFileIsADirectory), Stops(doctor::kStatusFileIsADirectory),
                 InstallChoice::Unusable, InstallChoice::Unusable},
        RuleCase{"HeldWithoutSharing", Met(MetFile::What::Locked), Stops(doctor::kStatusSharingViolation),
                 Stops(doctor::kStatusSharingViolation), InstallChoice::Unreadable, InstallChoice::Unreadable},
        RuleCase{"NoReadPermission", Met(MetFile::What::Denied), Stops(doctor::kStatusAccessDenied), Stops(doctor::kStatusAccessDenied),
                 InstallChoice::Unreadable, InstallChoice::Unreadable},
        // A DLL of the programs' machine without the entry points: taken,
        // and the start ends at binding.
        RuleCase{"Dll32WithoutEntryPoints", File(Pe({0x14C, true, false})), kTakes, kPassesBy, InstallChoice::Unusable,
                 InstallChoice::Unusable}),
    [](const auto &info) { return std::string(info.param.name); });

doctor::MetPlace Placed(const char *path, bool systemFolder, const MetFile &file, unsigned machine) {
    doctor::MetPlace place;
    place.path = path;
    place.place = systemFolder ? "시스템 폴더" : "프로그램 폴더";
    place.systemFolder = systemFolder;
    place.answer = doctor::JudgeMetFile(file, machine);
    if (place.answer.action == LoaderAction::Takes) place.missingEntryPoint = doctor::MissingEntryPoint(file.bytes);
    return place;
}

// Whole searches: what each architecture's programs meet, in order.
TEST(WindowsInstallChoice, TheOtherArchitecturesDllFirstAndTheRightOneLater) {
    const MetFile dll32 = File(Pe({0x14C})), dll64 = File(Pe({0x8664}));
    // A 32-bit DLL in the program folder, a 64-bit one in System32: the
    // 64-bit programs pass the first by and take the second.
    doctor::ArchitectureSearch x64{doctor::kMachineX64,
                                   {Placed("C:\\P\\zelkpos.dll", false, dll32, doctor::kMachineX64),
                                    Placed("C:\\Windows\\System32\\zelkpos.dll", true, dll64, doctor::kMachineX64)}};
    doctor::ArchitectureSearch x86{doctor::kMachineX86, {Placed("C:\\P\\zelkpos.dll", false, dll32, doctor::kMachineX86)}};
    doctor::InstallDecision decision = doctor::DecideInstall(x64, &x86);
    EXPECT_EQ(decision.choice, InstallChoice::Install);
    ASSERT_NE(decision.file, nullptr);
    EXPECT_EQ(decision.file->path, "C:\\Windows\\System32\\zelkpos.dll");
    // The mirror: a 64-bit DLL in the program folder, a 32-bit one in SysWOW64.
    x86 = {doctor::kMachineX86,
           {Placed("C:\\P\\zelkpos.dll", false, dll64, doctor::kMachineX86),
            Placed("C:\\Windows\\SysWOW64\\zelkpos.dll", true, dll32, doctor::kMachineX86)}};
    x64 = {doctor::kMachineX64, {Placed("C:\\P\\zelkpos.dll", false, dll64, doctor::kMachineX64)}};
    decision = doctor::DecideInstall(x86, &x64);
    EXPECT_EQ(decision.choice, InstallChoice::Install);
    ASSERT_NE(decision.file, nullptr);
    EXPECT_EQ(decision.file->path, "C:\\Windows\\SysWOW64\\zelkpos.dll");

    // The doctor's trial of the same search: the first is passed by, in
    // nobody's way, the second used.
    doctor::StartFacts start;
    start.programFormat = "PE x86";
    std::vector<doctor::LoaderAnswer> answers;
    for (const doctor::MetPlace &met : x86.met) {
        start.files.push_back(doctor::TriedFileFor(met.place, met.path, met.answer));
        answers.push_back(met.answer);
    }
    start.last = start.files[static_cast<std::size_t>(doctor::FollowSearch(answers).taken)].path;
    start.end.exited = true;
    start.named = start.last;
    doctor::Diagnosis d;
    doctor::JudgeSearch(d, start);
    ASSERT_EQ(d.candidates.size(), 2u);
    EXPECT_FALSE(d.candidates[0].used);
    EXPECT_TRUE(d.candidates[1].used);
    for (const doctor::Check &check : d.checks) EXPECT_NE(check.verdict, doctor::Verdict::Fail) << check.text;
}

TEST(WindowsInstallChoice, ADllInTheOtherArchitecturesSystemFolderIsMisplacedForBothInstallers) {
    const MetFile dll32 = File(Pe({0x14C})), dll64 = File(Pe({0x8664}));
    // A 32-bit DLL in System32: only the 64-bit programs meet it, and pass it by.
    const doctor::ArchitectureSearch x64{doctor::kMachineX64,
                                         {Placed("C:\\Windows\\System32\\zelkpos.dll", true, dll32, doctor::kMachineX64)}};
    const doctor::ArchitectureSearch x86{doctor::kMachineX86, {}};
    doctor::InstallDecision decision = doctor::DecideInstall(x64, &x86);
    EXPECT_EQ(decision.choice, InstallChoice::Misplaced);
    EXPECT_FALSE(decision.fileIsOwnArchitecture);
    decision = doctor::DecideInstall(x86, &x64);
    EXPECT_EQ(decision.choice, InstallChoice::Misplaced);
    EXPECT_TRUE(decision.fileIsOwnArchitecture);
    // The mirror: a 64-bit DLL in SysWOW64.
    const doctor::ArchitectureSearch x86Wow{doctor::kMachineX86,
                                            {Placed("C:\\Windows\\SysWOW64\\zelkpos.dll", true, dll64, doctor::kMachineX86)}};
    const doctor::ArchitectureSearch x64None{doctor::kMachineX64, {}};
    EXPECT_EQ(doctor::DecideInstall(x64None, &x86Wow).choice, InstallChoice::Misplaced);
    EXPECT_EQ(doctor::DecideInstall(x86Wow, &x64None).choice, InstallChoice::Misplaced);
    // In a system folder its own programs search, it is no misplaced DLL:
    // the other installer is the answer.
    const doctor::ArchitectureSearch x86Own{doctor::kMachineX86,
                                            {Placed("C:\\Windows\\SysWOW64\\zelkpos.dll", true, dll32, doctor::kMachineX86)}};
    EXPECT_EQ(doctor::DecideInstall(x64None, &x86Own).choice, InstallChoice::OtherInstaller);
}

TEST(WindowsInstallChoice, ANothingAndA64BitDllOn32BitWindows) {
    const doctor::ArchitectureSearch none{doctor::kMachineX86, {}};
    const doctor::InstallDecision decision = doctor::DecideInstall(none, nullptr);
    EXPECT_EQ(decision.choice, InstallChoice::Install);
    EXPECT_EQ(decision.file, nullptr);
    // No 64-bit program runs on 32-bit Windows: no installer can use it.
    const doctor::ArchitectureSearch dll64{doctor::kMachineX86,
                                           {Placed("C:\\P\\zelkpos.dll", false, File(Pe({0x8664})), doctor::kMachineX86)}};
    EXPECT_EQ(doctor::DecideInstall(dll64, nullptr).choice, InstallChoice::Unusable);
}

#ifdef _WIN32
// Only 0 puts the current folder before the system folders: 2 is no 0.
TEST(SafeDllSearchMode, OnlyZeroTurnsItOff) {
    EXPECT_TRUE(doctor::SafeSearchFromRegistry(false, false, 0)); // absent
    EXPECT_FALSE(doctor::SafeSearchFromRegistry(true, true, 0));
    EXPECT_TRUE(doctor::SafeSearchFromRegistry(true, true, 1));
    EXPECT_TRUE(doctor::SafeSearchFromRegistry(true, true, 2));
    EXPECT_TRUE(doctor::SafeSearchFromRegistry(true, false, 0)); // not a DWORD
}
#endif

} // namespace
