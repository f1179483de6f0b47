// The stand-in with a pad program in the virtual pad's place: only an answer
// in the pad's protocol counts, whether or not the caller can wait for its
// children, and the time limit holds on the program and everything it
// started, whatever it does with its output.
#include "StandInFixture.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <tuple>

#ifndef _WIN32

namespace {

struct PadProgramCase {
    const char *name;
    const char *script;
    int32_t result;
};

void PrintTo(const PadProgramCase &c, std::ostream *os) {
    *os << c.name;
}

// The case, and whether the caller ignores SIGCHLD (as a shell's
// "trap '' CHLD" or some service managers leave it): its children are then
// reaped by the system and it cannot collect their exit status.
class PadProgramTest : public StandInTest,
                       public ::testing::WithParamInterface<std::tuple<PadProgramCase, bool>> {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        if (std::get<1>(GetParam())) previous_ = std::signal(SIGCHLD, SIG_IGN);
    }
    void TearDown() override {
        if (std::get<1>(GetParam())) std::signal(SIGCHLD, previous_);
        StandInTest::TearDown();
    }

private:
    void (*previous_)(int) = SIG_DFL;
};

TEST_P(PadProgramTest, OnlyTheProtocolCounts) {
    const PadProgramCase &c = std::get<0>(GetParam());
    ASSERT_TRUE(signpad::SignPadInit("3"));
    SetEnv("ZELKPOS_PAD", "virtual");
    SetEnv("ZELKPOS_PAD_PROGRAM", PadScript("pad", c.script).c_str());
    EXPECT_EQ(SignDirect(), c.result);
    if (c.result == 0) {
        const BmpInfo bmp = ReadBmp(signpad::SignBitmapPath());
        EXPECT_TRUE(bmp.ok);
        EXPECT_GT(bmp.inkedPixels, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PadProgramTest,
    ::testing::Combine(::testing::Values(
        PadProgramCase{"Confirmed", "printf 'confirmed\\n10,10 50,30\\n60,40\\nend\\n'", 0},
        PadProgramCase{"Cancelled", "printf 'cancelled\\nend\\n'", 1},
        PadProgramCase{"TimedOut", "printf 'timeout\\nend\\n'", 7},
        PadProgramCase{"Fails", "exec /bin/false", 9},
        PadProgramCase{"ExitsOneWithoutAnswer", "exit 1", 9},
        PadProgramCase{"Crashes", "kill -SEGV $$", 9},
        PadProgramCase{"CancelsButFails", "printf 'cancelled\\nend\\n'; exit 1", 9},
        PadProgramCase{"ConfirmsButFails", "printf 'confirmed\\n10,10 50,30\\nend\\n'; exit 3", 9},
        PadProgramCase{"RandomOutput", "echo 1,2", 9},
        PadProgramCase{"ConfirmedWithoutInk", "printf 'confirmed\\nend\\n'", 9},
        PadProgramCase{"CutShort", "printf 'confirmed\\n10,10 50,30\\n'", 9},
        PadProgramCase{"BadPoint", "printf 'confirmed\\n10,10 5x,30\\nend\\n'", 9},
        PadProgramCase{"PointOutOfRange", "printf 'confirmed\\n10,10 5000,30\\nend\\n'", 9},
        PadProgramCase{"DoubleSpace", "printf 'confirmed\\n10,10  50,30\\nend\\n'", 9},
        PadProgramCase{"AnswerAfterEnd", "printf 'cancelled\\nend\\nconfirmed\\n'", 9},
        PadProgramCase{"Floods", "yes 1,1 | head -c 6000000", 9}),
                       ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ChildSignalIgnored" : "");
    });

// The pad program is told the request's details, each as its own argument;
// an initialisation that failed (-1, scripted) between leaves the pad as the
// one before left it: initialised, on its port.
TEST_F(StandInTest, PadProgramIsGivenTheRequestAndThePadAsTheLastGoodInitialisationLeftIt) {
    SetEnv("ZELKPOS_INIT_RESULTS", "0,-1");
    ASSERT_TRUE(signpad::SignPadInit("7"));
    ASSERT_FALSE(signpad::SignPadInit("9"));
    SetEnv("ZELKPOS_PAD", "virtual");
    SetEnv("ZELKPOS_PAD_TIMEOUT", "45");
    SetEnv("ZELKPOS_PAD_PROGRAM",
           PadScript("pad", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >'" + dir_ +
                                "/args'\nprintf 'cancelled\\nend\\n'").c_str());
    EXPECT_EQ(SignDirect(), 1); // the pad's own cancel, not 9: the pad is still initialised
    EXPECT_EQ(ReadFile(dir_ + "/args"),
              "--record\n"
              "313030341CBCADB8EDC0BBC0D4B7C2C7CFBCBCBFE4B1DDBED73A202020202031303034BFF81C"
              "C8AEC0CE3D5B454E544552C5B05D2CC3EBBCD23D5B455343C5B05D2CC1A4C1A43D5B4241434BC5B05DFF\n"
              "--port\n7\n"
              "--keys\n13,27,8\n"
              "--path\n" + signDir() + "\n"
              "--timeout\n45\n");
}

TEST_F(StandInTest, MissingPadProgramIsNotConnected) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    SetEnv("ZELKPOS_PAD", "virtual");
    SetEnv("ZELKPOS_PAD_PROGRAM", (dir_ + "/no-such-pad").c_str());
    EXPECT_EQ(SignDirect(), 9);
}

bool Running(const std::string &pidFile) {
    const std::string text = ReadFile(pidFile);
    if (text.empty()) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(text));
    // A process that has ended but is not yet reaped by its new parent counts as ended.
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return kill(pid, 0) == 0 && paren != std::string::npos && stat.compare(paren + 2, 1, "Z") != 0;
}

// Waits a little for processes that were killed to be gone.
bool EndsSoon(const std::string &pidFile) {
    for (int i = 0; i < 50 && Running(pidFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !Running(pidFile);
}

TEST_F(StandInTest, PadThatClosesItsOutputAndHangsIsEndedAtTheLimitWithItsChildren) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    SetEnv("ZELKPOS_PAD", "virtual");
    SetEnv("ZELKPOS_PAD_TIMEOUT", "1");
    SetEnv("ZELKPOS_PAD_PROGRAM",
           PadScript("pad", "exec >&-\nsleep 300 &\necho $! > child\necho $$ > self\nwhile :; do sleep 1; done").c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SignDirect(), 9);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LT(waited, std::chrono::seconds(1 + 10 + 20)); // limit and grace, then some slack for a busy machine
    ASSERT_TRUE(Running(dir_ + "/child") || !ReadFile(dir_ + "/child").empty());
    EXPECT_TRUE(EndsSoon(dir_ + "/self"));
    EXPECT_TRUE(EndsSoon(dir_ + "/child"));
}

TEST_F(StandInTest, PadWhoseChildKeepsTheOutputOpenAnswersAndLeavesNothingBehind) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    SetEnv("ZELKPOS_PAD", "virtual");
    SetEnv("ZELKPOS_PAD_TIMEOUT", "60");
    SetEnv("ZELKPOS_PAD_PROGRAM",
           PadScript("pad", "sleep 300 &\necho $! > child\nprintf 'cancelled\\nend\\n'").c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SignDirect(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)); // not the pad's 60 s
    ASSERT_FALSE(ReadFile(dir_ + "/child").empty());
    EXPECT_TRUE(EndsSoon(dir_ + "/child"));
}

} // namespace

#endif
