#include "Judgement.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace {

using doctor::Verdict;
using Lines = std::vector<std::pair<Verdict, std::string>>;

Lines StageLines(const doctor::Diagnosis &d, int stage) {
    Lines lines;
    for (const doctor::Check &check : d.checks)
        if (check.stage == stage) lines.emplace_back(check.verdict, check.text);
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
    EXPECT_EQ(search, GetParam().search);
    EXPECT_EQ(StageLines(d, doctor::kLoad), GetParam().load);
    EXPECT_EQ(started, GetParam().load.size() == 1 && GetParam().load[0].first == Verdict::Pass);
    EXPECT_EQ(d.loadedFile.has_value(), started);
}

const std::string kUsed = "찾는 곳 RUNPATH /sp/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다";

INSTANTIATE_TEST_SUITE_P(Facts, StartTest,
    ::testing::Values(
        StartCase{"Started", Start(), {{Verdict::Pass, kUsed}}, {{Verdict::Pass, "불러옴: /sp/libzelkpos.so"}}},
        // The library's start-up code kills the program: the file is right,
        // the start is not.
        StartCase{"DiesAsItLoads", With([](doctor::StartFacts &s) {
                      s.end = Exited(0);
                      s.end.exited = false;
                      s.end.signal = 13;
                      s.named.clear();
                      s.atEnd = "/sp/libzelkpos.so";
                  }),
                  {{Verdict::Pass, kUsed}},
                  {{Verdict::Fail, "불러올 수 없습니다: /sp/libzelkpos.so: 불러오던 프로세스가 " + doctor::SignalName(13) + " 시그널로 죽었습니다"}}},
        StartCase{"Overran", With([](doctor::StartFacts &s) {
                      s.end = doctor::ProgramEnd{};
                      s.end.started = s.end.timedOut = true;
                      s.named.clear();
                  }),
                  {{Verdict::Pass, kUsed}},
                  {{Verdict::Fail, "불러올 수 없습니다: /sp/libzelkpos.so: 불러오던 프로세스가 10초 안에 끝나지 않아 멈췄습니다"}}},
        // The loader's own words, named by the file it took.
        StartCase{"Unbound", With([](doctor::StartFacts &s) {
                      s.end = Exited(127);
                      s.named.clear();
                      s.loaderError = "symbol lookup error: /sp/signpad: undefined symbol: ZELK_POS_TRANS";
                  }),
                  {{Verdict::Pass, kUsed}},
                  {{Verdict::Fail, "불러올 수 없습니다: /sp/libzelkpos.so: symbol lookup error: /sp/signpad: undefined symbol: ZELK_POS_TRANS"}}},
        StartCase{"Nowhere", With([](doctor::StartFacts &s) {
                      s.files.clear();
                      s.last.clear();
                      s.end = Exited(127);
                      s.named.clear();
                      s.loaderError = "libzelkpos.so: cannot open shared object file: No such file or directory";
                  }),
                  {{Verdict::Fail, "libzelkpos.so을(를) 찾는 곳 어디에도 없습니다"}},
                  {{Verdict::Fail, "불러올 수 없습니다: libzelkpos.so: cannot open shared object file: No such file or directory"}}},
        // A 32-bit file passed over, the next one taken: in nobody's way.
        StartCase{"OtherClassSkipped", With([](doctor::StartFacts &s) {
                      doctor::TriedFile other = File("LD_LIBRARY_PATH", "/v/libzelkpos.so");
                      other.format = "ELF 32비트 i386 공유 라이브러리";
                      other.matches = false;
                      other.skipWhy = "ELF 클래스가 다릅니다";
                      s.files.insert(s.files.begin(), other);
                  }),
                  {{Verdict::Info, "찾는 곳 LD_LIBRARY_PATH /v/libzelkpos.so: ELF 32비트 i386 공유 라이브러리 - 로더가 건너뜁니다 (ELF 클래스가 다릅니다, 프로그램은 ELF 64비트 x86-64)"},
                   {Verdict::Pass, kUsed}},
                  {{Verdict::Pass, "불러옴: /sp/libzelkpos.so"}}},
        // A preloaded library gives the entry points: the search never ran.
        StartCase{"Preloaded", With([](doctor::StartFacts &s) {
                      doctor::TriedFile preload = File("LD_PRELOAD", "/p/libzelkpos.so");
                      preload.preload = true;
                      s.files = {preload};
                      s.last.clear();
                      s.named = "/p/libzelkpos.so";
                  }),
                  {{Verdict::Pass, "찾는 곳 LD_PRELOAD /p/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리 - 프로그램과 맞음, 프로그램이 이 파일을 씁니다"}},
                  {{Verdict::Pass, "불러옴: /p/libzelkpos.so"}}},
        // Windows: the loader's status, worded.
        StartCase{"DllNotFound", With([](doctor::StartFacts &s) {
                      s.end = Exited(0);
                      s.end.code = 0xC0000135;
                      s.named.clear();
                      s.missingDlls = {"/sp/libzelkpos.so에 필요한 other.dll을(를) 찾을 수 없습니다"};
                  }),
                  {{Verdict::Pass, kUsed}},
                  {{Verdict::Fail, "불러올 수 없습니다: /sp/libzelkpos.so: 불러오던 프로세스가 0xC0000135 필요한 DLL을 찾을 수 없습니다 (STATUS_DLL_NOT_FOUND)(으)로 끝났습니다"},
                   {Verdict::Fail, "/sp/libzelkpos.so에 필요한 other.dll을(를) 찾을 수 없습니다"}}},
        StartCase{"AnExeInTheName", With([](doctor::StartFacts &s) {
                      s.files[0].format = "PE x64 EXE";
                      s.files[0].matches = false;
                      s.files[0].otherKind = "EXE";
                      s.end = Exited(0);
                      s.end.code = 0xC000007B;
                      s.named.clear();
                  }),
                  {{Verdict::Fail, "찾는 곳 RUNPATH /sp/libzelkpos.so: PE x64 EXE - 이름은 DLL이지만 EXE입니다: 프로그램이 불러올 수 없습니다"}},
                  {{Verdict::Fail, "불러올 수 없습니다: /sp/libzelkpos.so: 불러오던 프로세스가 0xC000007B DLL의 형식이 잘못되었습니다: 다른 아키텍처이거나 DLL이 아닙니다 (STATUS_INVALID_IMAGE_FORMAT)(으)로 끝났습니다"}}},
        StartCase{"NoConsole", With([](doctor::StartFacts &s) { s.programThere = false; }),
                  {{Verdict::Fail, "signpad을(를) 찾을 수 없습니다: /sp/signpad (진단 프로그램은 프로그램과 같은 폴더에서 그 시작을 시험합니다)"}},
                  {{Verdict::Skipped, "signpad이(가) 없어 시작을 시험하지 못했습니다"}}}),
    [](const auto &info) { return std::string(info.param.name); });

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
    EXPECT_EQ(StageLines(d, doctor::kEntryPoints),
              (Lines{{Verdict::Fail, "ZELK_POS_TRANS이(가) 함수가 아닙니다 (데이터): 프로그램이 부르면 죽습니다"},
                     {Verdict::Fail, "CallPosSetKey 없음: 프로그램이 시작되지 않습니다"},
                     {Verdict::Pass, "CallPosSetPath 있음"},
                     {Verdict::Fail, "CallPosSetPath 없음: vendorcore.SetPath(으)로 넘겨지는데 그 DLL을 찾을 수 없습니다 (프로그램이 시작되지 않습니다)"},
                     {Verdict::Info, "라이브러리가 쓰는 vendor_helper (/sp/libzelkpos.so)을(를) 어디서도 찾을 수 없습니다: 프로그램은 이를 처음 부를 때 묶으므로 시작은 됩니다"},
                     {Verdict::Info, "대역이 아닌 다른 라이브러리입니다"}}));

    doctor::Diagnosis unchecked;
    EXPECT_FALSE(doctor::JudgeEntryPoints(unchecked, false, Start(), doctor::BindFacts{}));
    EXPECT_EQ(StageLines(unchecked, doctor::kEntryPoints), (Lines{{Verdict::Skipped, "라이브러리를 불러오지 못해 확인하지 못했습니다"}}));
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
    EXPECT_EQ(StageLines(d, doctor::kInit), GetParam().lines);
    EXPECT_EQ(d.initResult, GetParam().result);
}


INSTANTIATE_TEST_SUITE_P(Answers, InitTest,
    ::testing::Values(
        InitCase{"Ok", "{\"formatVersion\":1,\"command\":\"init\",\"result\":0,\"ok\":true,\"message\":\"초기화 성공\"}\n", Exited(0),
                 "absent", {{Verdict::Pass, "초기화 성공 (결과 0)"}}, 0},
        // The box's lines, and the port stage 6 found in use.
        InitCase{"Refused", "zelkpos banner\n{\"result\":-1,\"ok\":false,\"message\":\"초기화 오류!!\\r\\n기타오류!\"}\n", Exited(1),
                 "inUse",
                 {{Verdict::Fail, "초기화 오류!! / 기타오류! (결과 -1)"},
                  {Verdict::Info, "6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다"}},
                 -1},
        // A crash: named, and no port blamed.
        InitCase{"Crashed", "", Signalled(11), "absent", {{Verdict::Fail, "초기화하던 프로그램이 " + doctor::SignalName(11) + " 시그널로 죽었습니다"}}, std::nullopt},
        InitCase{"CutShort", "{\"result\":0,\"ok\"", Signalled(9), "free", {{Verdict::Fail, "초기화하던 프로그램이 " + doctor::SignalName(9) + " 시그널로 죽었습니다"}}, std::nullopt},
        InitCase{"WindowsException", "", [] {
                     doctor::ProgramEnd end = Exited(0);
                     end.code = 0xC0000005;
                     return end;
                 }(), "free",
                 {{Verdict::Fail, "초기화하던 프로그램이 0xC0000005 접근 위반(으)로 끝났습니다"}}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
