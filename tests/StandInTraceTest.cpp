// The stand-in's transcript (ZELKPOS_TRACE): every call with what it carried
// and what was answered, and never an installation value in any form.
#include "StandInFixture.h"

#include "InstallValues.h"

#include <algorithm>
#include <cctype>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// An initialisation record with installation values of its own, so that
// none of their bytes occurs in the record's other fields.
const std::string kHost = "trace-secret.example.org";
const std::string kMerchant = "qwer12";
const std::string kTerminal = "zxcv34";
const std::string kSerial = "9876543210123456";

std::string InitRecord(const std::string &port) {
    const char fs = '\x1C';
    return std::string("0") + fs + "0" + fs + "8002" + fs + kHost + fs + kMerchant + fs + kTerminal + fs + kSerial +
           fs + "0000" + fs + "0000" + fs + "30" + fs + "05" + fs + "03" + fs + port + "0576000000000\xFF";
}

std::string Hex(const std::string &bytes, const char *separator, bool upper) {
    std::string out;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, upper ? "%02X" : "%02x", static_cast<unsigned char>(c));
        if (!out.empty()) out += separator;
        out += digits;
    }
    return out;
}

// Every form in which a value could show: its bytes, its hex with or
// without spaces in either case, and its bytes escaped.
void ExpectAbsent(const std::string &trace, const std::string &value) {
    for (const std::string &form :
         {value, Hex(value, " ", true), Hex(value, " ", false), Hex(value, "", true), Hex(value, "", false),
          "\\x" + Hex(value, "\\x", true)}) {
        std::string lower = trace, needle = form;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char &c : needle) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower.find(needle), std::string::npos) << "'" << form << "' in the trace";
    }
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST_F(StandInTest, TraceShowsEveryCallAndNoInstallationValue) {
    const std::string trace = dir_ + "/trace.log";
    SetEnvPath("ZELKPOS_TRACE", trace);
    std::string reply(POS_BUF_SIZE, '\x55'); // the initialisation's reply area is not cleared by the link
    const std::string init = Area(InitRecord("3"));
    ASSERT_EQ(ZELK_POS_TRANS(POS_INIT, init.data(), reply.data()), 0);
    std::string signData;
    ASSERT_TRUE(signpad::SignPadInit("3")); // with this build's own installation values
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    // An initialisation record out of shape: where its values lie is unknown.
    const std::string broken = Area("0\x1C" "0\x1C" "8002\x1C" + kHost + "\x1C" + kMerchant + "\xFF");
    EXPECT_LT(ZELK_POS_TRANS(POS_INIT, broken.data(), reply.data()), 0);
    // Nor is it for a code the pad does not know, whatever its record holds.
    const std::string other = Area(InitRecord("3"));
    ZELK_POS_TRANS(100, other.data(), reply.data());
    // A path with a quote, a backslash, a tab and Korean: quoted byte for byte.
    CallPosSetPath("/x/q\"b\\s\t\xED\x95\x9C");

    const std::string text = ReadFile(trace);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 8u) << text;
    const std::string masked = "code=240 request=30 1C 30 1C 38 30 30 32 1C ** 1C ** 1C ** 1C ** 1C 30 30 30 30 1C 30 30 "
                               "30 30 1C 33 30 1C 30 35 1C 30 33 1C 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF -> 0 "
                               "reply=none";
    EXPECT_NE(lines[0].find(" ZELK_POS_TRANS " + masked), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" ZELK_POS_TRANS " + masked), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" CallPosSetKey keys=13,27,8 -> 0"), std::string::npos) << lines[2];
#ifdef _WIN32
    // The path arrives in the ANSI code page.
    EXPECT_NE(lines[3].find(" CallPosSetPath path=\""), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("\\x5CSignData\" -> 0"), std::string::npos) << lines[3];
#else
    // The test's directory is named "signpad-테스트-...".
    EXPECT_NE(lines[3].find(" CallPosSetPath path=\""), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("/signpad-\\xED\\x85\\x8C\\xEC\\x8A\\xA4\\xED\\x8A\\xB8-"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("/SignData\" -> 0"), std::string::npos) << lines[3];
#endif
    EXPECT_NE(lines[4].find(" ZELK_POS_TRANS code=232 request=31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC "
                            "BC BF E4 B1 DD BE D7 3A 20 20 20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 "
                            "45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B "
                            "C5 B0 5D FF -> 0 reply=\"\\xB1\\xDD\\xBE\\xD7:1004\\xBF\\xF8 SIGN 120x60 PTS="),
              std::string::npos)
        << lines[4];
    EXPECT_NE(lines[5].find(" ZELK_POS_TRANS code=240 request=** -> -1 reply=none"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(" ZELK_POS_TRANS code=100 request=** -> "), std::string::npos) << lines[6];
    EXPECT_NE(lines[7].find(" CallPosSetPath path=\"/x/q\\x22b\\x5Cs\\x09\\xED\\x95\\x9C\" -> "), std::string::npos)
        << lines[7];
    for (const std::string &line : lines) {
        // 2026-01-31T09:05:07.123Z
        ASSERT_GE(line.size(), 25u);
        EXPECT_TRUE(line[4] == '-' && line[10] == 'T' && line[23] == 'Z' && line[24] == ' ') << line;
    }

    for (const std::string &value : {kHost, kMerchant, kTerminal, kSerial}) ExpectAbsent(text, value);
    for (const char *value : {signpad::install::kServerHost, signpad::install::kMerchantId,
                              signpad::install::kTerminalId, signpad::install::kSerialNumber})
        ExpectAbsent(text, value);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }))
        << "the trace is printable ASCII";
}

#ifndef _WIN32
// Requests and replies are the customer's business: the transcript is its
// owner's alone, whatever the umask would allow.
TEST_F(StandInTest, TraceIsReadableByItsOwnerOnly) {
    const std::string trace = dir_ + "/trace.log";
    SetEnvPath("ZELKPOS_TRACE", trace);
    const mode_t previous = umask(022);
    const bool initialised = signpad::SignPadInit("3");
    umask(previous);
    ASSERT_TRUE(initialised);
    struct stat st {};
    ASSERT_EQ(stat(trace.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
#endif

TEST_F(StandInTest, NoTraceUnlessAsked) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Utf8Path(dir_))) names.push_back(Utf8(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"SignData"});
}

#ifndef _WIN32

// A trace file that cannot be written: named once on standard error, the
// calls go on, and nothing is written through a link or waited for.
struct HostileTrace {
    const char *name;
    void (*plant)(const std::string &path, const std::string &dir);
};

void PrintTo(const HostileTrace &c, std::ostream *os) {
    *os << c.name;
}

class HostileTraceTest : public StandInTest, public ::testing::WithParamInterface<HostileTrace> {};

TEST_P(HostileTraceTest, IsRefusedOnceAndTheCallsGoOn) {
    const std::string trace = dir_ + "/trace.log";
    GetParam().plant(trace, dir_);
    SetEnvPath("ZELKPOS_TRACE", trace);
    alarm(30); // a call that waits for a reader of a FIFO ends the test here
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData));
    const std::string err = ::testing::internal::GetCapturedStderr();
    alarm(0);
    EXPECT_NE(err.find("ZELKPOS_TRACE=\"" + trace + "\" cannot be written"), std::string::npos) << err;
    EXPECT_EQ(err.find("ZELKPOS_TRACE"), err.rfind("ZELKPOS_TRACE")) << err;
    EXPECT_EQ(ReadFile(dir_ + "/target"), "untouched");
    EXPECT_FALSE(fs::exists(Utf8Path(dir_ + "/dangling")));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostileTraceTest,
    ::testing::Values(
        HostileTrace{"Link", [](const std::string &path, const std::string &dir) {
                         std::ofstream(dir + "/target") << "untouched";
                         ASSERT_EQ(symlink((dir + "/target").c_str(), path.c_str()), 0);
                     }},
        HostileTrace{"DanglingLink", [](const std::string &path, const std::string &dir) {
                         std::ofstream(dir + "/target") << "untouched";
                         ASSERT_EQ(symlink((dir + "/dangling").c_str(), path.c_str()), 0);
                     }},
        HostileTrace{"HardLink", [](const std::string &path, const std::string &dir) {
                         std::ofstream(dir + "/target") << "untouched";
                         ASSERT_EQ(link((dir + "/target").c_str(), path.c_str()), 0);
                     }},
        HostileTrace{"Fifo", [](const std::string &path, const std::string &dir) {
                         std::ofstream(dir + "/target") << "untouched";
                         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                     }},
        HostileTrace{"Directory", [](const std::string &path, const std::string &dir) {
                         std::ofstream(dir + "/target") << "untouched";
                         fs::create_directory(Utf8Path(path));
                     }}),
    [](const auto &info) { return std::string(info.param.name); });

#endif

} // namespace
