#include "Judgement.h"
#include "Wording.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace {

using doctor::Facts;
using doctor::Verdict;

// A check as a test expects it: its verdict, its code and those of its
// facts that matter to the case (the others are not compared). Expected
// lines come first in a comparison.
struct Line {
    Verdict verdict;
    std::string code;
    Facts facts = Facts::object();
};
using Lines = std::vector<Line>;

bool operator==(const Line &expected, const Line &got) {
    if (expected.verdict != got.verdict || expected.code != got.code) return false;
    for (const auto &[key, value] : expected.facts.items())
        if (!got.facts.contains(key) || got.facts[key] != value) return false;
    return true;
}

void PrintTo(const Line &line, std::ostream *os) {
    *os << static_cast<int>(line.verdict) << " " << line.code << " " << line.facts.dump();
}

// A stage's checks; every code a judge gives must have its words.
Lines StageLines(const doctor::Diagnosis &d, int stage) {
    Lines lines;
    for (const doctor::Check &check : d.checks) {
        EXPECT_NE(doctor::FindWording(check.code), nullptr) << check.code << " has no row in the wording table";
        if (check.stage == stage) lines.push_back({check.verdict, check.code, check.facts});
    }
    return lines;
}

doctor::TriedFile File(const std::string &place, const std::string &path) {
    doctor::TriedFile file;
    file.place = place;
    file.path = path;
    file.exists = true;
    file.format = "ELF 64비트 x86-64 공유 라이브러리";
    file.matches = true;
    return file;
}

doctor::ProgramEnd Exited(int code) {
    doctor::ProgramEnd end;
    end.started = end.exited = true;
    end.code = code;
    return end;
}

doctor::StartFacts Start() {
    doctor::StartFacts start;
    start.library = "libzelkpos.so";
    start.programName = "signpad";
    start.program = "/sp/signpad";
    start.programFormat = "ELF 64비트 x86-64";
    start.searched = {{"RUNPATH(/sp/signpad)", "/sp"}};
    start.files = {File("RUNPATH", "/sp/libzelkpos.so")};
    start.last = "/sp/libzelkpos.so";
    start.end = Exited(0);
    start.named = "/sp/libzelkpos.so";
    return start;
}

struct StartCase {
    const char *name;
    doctor::StartFacts start;
    Lines search; // stage 1 after the program's line and the places
    Lines load;   // stage 2
};

template <typename Change>
doctor::StartFacts With(Change change) {
    doctor::StartFacts start = Start();
    change(start);
    return start;
}

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, TheVerdictIsTheStartsOwn) {
    doctor::Diagnosis d;
    doctor::JudgeSearch(d, GetParam().start);
    const bool started = doctor::JudgeStart(d, GetParam().start);
    Lines search = StageLines(d, doctor::kSearch);
    // The program's line and the places searched come first.
    if (GetParam().start.programThere)
        search.erase(search.begin(), search.begin() + 1 + static_cast<std::ptrdiff_t>(GetParam().start.searched.size()));
    EXPECT_EQ(GetParam().search, search);
    EXPECT_EQ(GetParam().load, StageLines(d, doctor::kLoad));
    EXPECT_EQ(started, GetParam().load.size() == 1 && GetParam().load[0].verdict == Verdict::Pass);
    EXPECT_EQ(d.loadedFile.has_value(), started);
}

const Line kUsed{Verdict::Pass, "library.used", {{"place", "RUNPATH"}, {"path", "/sp/libzelkpos.so"}, {"matches", true}, {"preload", false}}};
const Line kLoaded{Verdict::Pass, "start.loaded", {{"path", "/sp/libzelkpos.so"}}};

INSTANTIATE_TEST_SUITE_P(Facts, StartTest,
    ::testing::Values(
        StartCase{"Started", Start(), {kUsed}, {kLoaded}},
        // The library's start-up code kills the program: the file is right,
        // the start is not.
        StartCase{"DiesAsItLoads", With([](doctor::StartFacts &s) {
                      s.end = Exited(0);
                      s.end.exited = false;
                      s.end.signal = 13;
                      s.named.clear();
                      s.atEnd = "/sp/libzelkpos.so";
                  }),
                  {kUsed},
                  {{Verdict::Fail, "start.ended",
                    {{"path", "/sp/libzelkpos.so"}, {"end", {{"started", true}, {"signal", doctor::SignalName(13)}, {"signalNumber", 13}}}}}}},
        StartCase{"Overran", With([](doctor::StartFacts &s) {
                      s.end = doctor::ProgramEnd{};
                      s.end.started = s.end.timedOut = true;
                      s.named.clear();
                  }),
                  {kUsed},
                  {{Verdict::Fail, "start.ended", {{"path", "/sp/libzelkpos.so"}, {"end", {{"started", true}, {"timedOut", true}, {"seconds", 10}}}}}}},
        // The loader's own words, named by the file it took.
        StartCase{"Unbound", With([](doctor::StartFacts &s) {
                      s.end = Exited(127);
                      s.named.clear();
                      s.loaderError = "symbol lookup error: /sp/signpad: undefined symbol: ZELK_POS_TRANS";
                  }),
                  {kUsed},
                  {{Verdict::Fail, "start.loaderRefused",
                    {{"path", "/sp/libzelkpos.so"}, {"loaderError", "symbol lookup error: /sp/signpad: undefined symbol: ZELK_POS_TRANS"}}}}},
        StartCase{"Nowhere", With([](doctor::StartFacts &s) {
                      s.files.clear();
                      s.last.clear();
                      s.end = Exited(127);
                      s.named.clear();
                      s.loaderError = "libzelkpos.so: cannot open shared object file: No such file or directory";
                  }),
                  {{Verdict::Fail, "library.nowhere", {{"library", "libzelkpos.so"}}}},
                  {{Verdict::Fail, "start.loaderRefused",
                    {{"path", ""}, {"loaderError", "libzelkpos.so: cannot open shared object file: No such file or directory"}}}}},
        // A 32-bit file passed over, the next one taken: in nobody's way.
        StartCase{"OtherClassSkipped", With([](doctor::StartFacts &s) {
                      doctor::TriedFile other = File("LD_LIBRARY_PATH", "/v/libzelkpos.so");
                      other.format = "ELF 32비트 i386 공유 라이브러리";
                      other.matches = false;
                      other.skipWhy = "ELF 클래스가 다릅니다";
                      s.files.insert(s.files.begin(), other);
                  }),
                  {{Verdict::Info, "library.otherArchitecture",
                    {{"place", "LD_LIBRARY_PATH"}, {"path", "/v/libzelkpos.so"}, {"format", "ELF 32비트 i386 공유 라이브러리"},
                     {"matches", false}, {"why", "ELF 클래스가 다릅니다"}, {"programArchitecture", "ELF 64비트 x86-64"}}},
                   kUsed},
                  {kLoaded}},
        // A preloaded library gives the entry points: the search never ran.
        StartCase{"Preloaded", With([](doctor::StartFacts &s) {
                      doctor::TriedFile preload = File("LD_PRELOAD", "/p/libzelkpos.so");
                      preload.preload = true;
                      s.files = {preload};
                      s.last.clear();
                      s.named = "/p/libzelkpos.so";
                  }),
                  {{Verdict::Pass, "library.used", {{"place", "LD_PRELOAD"}, {"path", "/p/libzelkpos.so"}, {"preload", true}}}},
                  {{Verdict::Pass, "start.loaded", {{"path", "/p/libzelkpos.so"}}}}},
        // Windows: the loader's status, worded.
        StartCase{"DllNotFound", With([](doctor::StartFacts &s) {
                      s.end = Exited(0);
                      s.end.code = 0xC0000135;
                      s.named.clear();
                      s.missingDlls = {{"/sp/libzelkpos.so", "other.dll", ""}};
                  }),
                  {kUsed},
                  {{Verdict::Fail, "start.ended",
                    {{"path", "/sp/libzelkpos.so"}, {"end", {{"started", true}, {"exitCode", 0xC0000135}, {"windowsStatus", "0xC0000135"}}}}},
                   {Verdict::Fail, "start.dllMissing", {{"needer", "/sp/libzelkpos.so"}, {"dll", "other.dll"}, {"refusal", ""}}}}},
        StartCase{"AnExeInTheName", With([](doctor::StartFacts &s) {
                      s.files[0].format = "PE x64 EXE";
                      s.files[0].matches = false;
                      s.files[0].otherKind = "EXE";
                      s.end = Exited(0);
                      s.end.code = 0xC000007B;
                      s.named.clear();
                  }),
                  {{Verdict::Fail, "library.wrongKind", {{"path", "/sp/libzelkpos.so"}, {"format", "PE x64 EXE"}, {"kind", "EXE"}}}},
                  {{Verdict::Fail, "start.ended", {{"path", "/sp/libzelkpos.so"}, {"end", {{"started", true}, {"exitCode", 0xC000007B}, {"windowsStatus", "0xC000007B"}}}}}}},
        StartCase{"NoConsole", With([](doctor::StartFacts &s) { s.programThere = false; }),
                  {{Verdict::Fail, "program.missing", {{"programName", "signpad"}, {"program", "/sp/signpad"}}}},
                  {{Verdict::Skipped, "start.noProgram", {{"programName", "signpad"}}}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Windows lists its whole order: a folder without the file is a place of
// its own, after the files that come before it.
TEST(Search, AWindowsFolderWithoutTheFileIsNamedWithItsFolder) {
    doctor::StartFacts start = Start();
    start.library = "zelkpos.dll";
    start.files = {File("프로그램 폴더", "C:\\sp\\zelkpos.dll")};
    start.last = start.named = "C:\\sp\\zelkpos.dll";
    start.searched = {{"시스템 폴더", "C:\\windows\\system32", 1, true}};
    doctor::Diagnosis d;
    doctor::JudgeSearch(d, start);
    EXPECT_EQ((Lines{{Verdict::Info, "program.found"},
                     {Verdict::Pass, "library.used", {{"place", "프로그램 폴더"}, {"path", "C:\\sp\\zelkpos.dll"}}},
                     {Verdict::Info, "search.placeWithout", {{"place", "시스템 폴더"}, {"dir", "C:\\windows\\system32"}, {"library", "zelkpos.dll"}}}}),
              StageLines(d, doctor::kSearch));
}

doctor::EntryFacts Entry(const std::string &name, bool bound, doctor::EntryFacts::Kind kind) {
    doctor::EntryFacts entry;
    entry.name = name;
    entry.bound = bound;
    entry.kind = kind;
    return entry;
}

TEST(EntryPoints, EachMustBindToAFunction) {
    using Kind = doctor::EntryFacts::Kind;
    doctor::BindFacts bind;
    bind.checked = true;
    bind.entries = {Entry("ZELK_POS_TRANS", true, Kind::Data), Entry("CallPosSetKey", false, Kind::Unknown),
                    Entry("CallPosSetPath", true, Kind::Function)};
    doctor::EntryFacts forwarded = Entry("CallPosSetPath", true, Kind::Function);
    forwarded.forwardedTo = "vendorcore.SetPath";
    forwarded.forwardMissing = true;
    bind.entries.push_back(forwarded);
    bind.unboundHelpers = {"vendor_helper (/sp/libzelkpos.so)"};
    bind.standIn = false;
    doctor::Diagnosis d;
    EXPECT_FALSE(doctor::JudgeEntryPoints(d, true, Start(), bind));
    EXPECT_EQ((Lines{{Verdict::Fail, "entry.notFunction", {{"name", "ZELK_POS_TRANS"}, {"kind", "data"}}},
                     {Verdict::Fail, "entry.missing", {{"name", "CallPosSetKey"}}},
                     {Verdict::Pass, "entry.present", {{"name", "CallPosSetPath"}}},
                     {Verdict::Fail, "entry.forwardMissing", {{"name", "CallPosSetPath"}, {"forwardedTo", "vendorcore.SetPath"}}},
                     {Verdict::Info, "entry.helperUnbound", {{"symbol", "vendor_helper (/sp/libzelkpos.so)"}}},
                     {Verdict::Info, "library.notStandIn"}}),
              StageLines(d, doctor::kEntryPoints));

    doctor::Diagnosis unchecked;
    EXPECT_FALSE(doctor::JudgeEntryPoints(unchecked, false, Start(), doctor::BindFacts{}));
    EXPECT_EQ((Lines{{Verdict::Skipped, "entry.notChecked"}}), StageLines(unchecked, doctor::kEntryPoints));
}

doctor::ProgramEnd Signalled(int signal) {
    doctor::ProgramEnd end;
    end.started = true;
    end.signal = signal;
    return end;
}

struct InitCase {
    const char *name;
    std::string json;       // what `signpad --json init` wrote
    doctor::ProgramEnd end; // how it ended
    std::string portState;
    Lines lines;
    std::optional<int> result;
};

class InitTest : public ::testing::TestWithParam<InitCase> {};

// The signals' names are the system's (SIGSEGV on Linux); the wording around them is the doctor's.
TEST(SignalNames, AreTheSystems) {
#ifndef _WIN32
    EXPECT_EQ(doctor::SignalName(11), "SIGSEGV");
#endif
    EXPECT_EQ(doctor::EndText(Signalled(13), 10), doctor::SignalName(13) + " 시그널로 죽었습니다");
}

TEST_P(InitTest, TheConsolesOwnAnswer) {
    doctor::InitFacts init;
    init.ran = true;
    init.end = GetParam().end;
    init.seconds = 60;
    doctor::ReadInitJson(GetParam().json, init);
    doctor::Diagnosis d;
    d.portState = GetParam().portState;
    doctor::JudgeInit(d, init);
    EXPECT_EQ(GetParam().lines, StageLines(d, doctor::kInit));
    EXPECT_EQ(d.initResult, GetParam().result);
}


INSTANTIATE_TEST_SUITE_P(Answers, InitTest,
    ::testing::Values(
        InitCase{"Ok", "{\"formatVersion\":1,\"command\":\"init\",\"result\":0,\"ok\":true,\"message\":\"초기화 성공\"}\n", Exited(0),
                 "absent", {{Verdict::Pass, "init.succeeded", {{"result", 0}, {"messages", {"초기화 성공"}}}}}, 0},
        // The box's lines, and the port stage 6 found in use.
        InitCase{"Refused", "zelkpos banner\n{\"result\":-1,\"ok\":false,\"message\":\"초기화 오류!!\\r\\n기타오류!\"}\n", Exited(1),
                 "inUse",
                 {{Verdict::Fail, "init.refused", {{"result", -1}, {"messages", {"초기화 오류!!", "기타오류!"}}}},
                  {Verdict::Info, "init.portInUse"}},
                 -1},
        // A crash: named, and no port blamed.
        InitCase{"Crashed", "", Signalled(11), "absent",
                 {{Verdict::Fail, "init.ended", {{"end", {{"started", true}, {"signal", doctor::SignalName(11)}, {"signalNumber", 11}}}}}},
                 std::nullopt},
        InitCase{"CutShort", "{\"result\":0,\"ok\"", Signalled(9), "free",
                 {{Verdict::Fail, "init.ended", {{"end", {{"started", true}, {"signal", doctor::SignalName(9)}, {"signalNumber", 9}}}}}},
                 std::nullopt},
        InitCase{"WindowsException", "", [] {
                     doctor::ProgramEnd end = Exited(0);
                     end.code = 0xC0000005;
                     return end;
                 }(), "free",
                 {{Verdict::Fail, "init.ended", {{"end", {{"started", true}, {"exitCode", 0xC0000005}, {"windowsStatus", "0xC0000005"}}}}}},
                 std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
