#include "LinkFixture.h"

#include "Codepage.h"
#include "InstallValues.h"
#include "PosRecords.h"

using signpad::BuildInitRecord;
using signpad::BuildSignRecord;
using signpad::RecordFault;

namespace {

std::string InstallFields() {
    using namespace signpad::install;
    return std::string(kServerHost) + '\x1C' + kMerchantId + '\x1C' + kTerminalId + '\x1C' + kSerialNumber + '\x1C';
}

struct InitCase {
    const char *name;
    const char *port;
    const char *portGroupHex; // field 13 and the end byte
};

class InitRecordTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitRecordTest, FieldsByteForByte) {
    const std::string expected = FromHex("30 1C 30 1C 38 30 30 32 1C") + InstallFields() +
                                 FromHex("30 30 30 30 1C 30 30 30 30 1C 33 30 1C 30 35 1C 30 33 1C") +
                                 FromHex(GetParam().portGroupHex);
    const signpad::PosRecord record = BuildInitRecord(GetParam().port);
    ASSERT_TRUE(record);
    EXPECT_EQ(ToHex(record.bytes), ToHex(expected));
    // The hidden range is exactly fields 4 to 7.
    EXPECT_EQ(record.bytes.substr(record.hiddenBegin, record.hiddenEnd - record.hiddenBegin + 1), InstallFields());
}

INSTANTIATE_TEST_SUITE_P(Ports, InitRecordTest,
    ::testing::Values(
        InitCase{"Port3", "3", "33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF"},
        InitCase{"EmptyIsPort1", "", "31 30 35 37 36 30 30 30 30 30 30 30 30 30 FF"},
        InitCase{"Port10", "10", "31 30 30 35 37 36 30 30 30 30 30 30 30 30 30 FF"},
        InitCase{"SpaceKept", " 3", "20 33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF"}),
    [](const auto &info) { return std::string(info.param.name); });

struct SignCase {
    const char *name;
    const char *amount;
    const char *hex;
};

class SignRecordTest : public ::testing::TestWithParam<SignCase> {};

constexpr char kPromptHex[] = "BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A";
constexpr char kLegendHex[] = "C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC D2 3D 5B 45 53 43 C5 B0 5D 2C "
                              "C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D";

TEST_P(SignRecordTest, FieldsByteForByte) {
    const signpad::PosRecord record = BuildSignRecord(GetParam().amount);
    ASSERT_TRUE(record);
    std::string expected = GetParam().hex;
    for (const auto &[mark, hex] : {std::pair{"P", kPromptHex}, std::pair{"L", kLegendHex}})
        expected.replace(expected.find(mark), 1, hex);
    EXPECT_EQ(ToHex(record.bytes), expected);
}

// P: "서명을입력하세요금액:", L: the key legend; BF F8 is "원".
INSTANTIATE_TEST_SUITE_P(Amounts, SignRecordTest,
    ::testing::Values(
        SignCase{"Amount1004", "1004", "31 30 30 34 1C P 20 20 20 20 20 31 30 30 34 BF F8 1C L FF"},
        SignCase{"Empty", "", "1C P 20 20 20 20 20 20 20 20 20 BF F8 1C L FF"},
        SignCase{"TwelveDigitsNotCut", "123456789012", "31 32 33 34 35 36 37 38 39 30 31 32 1C P "
                                 "31 32 33 34 35 36 37 38 39 30 31 32 BF F8 1C L FF"},
        // Padding counts bytes: two syllables are four bytes, so five spaces.
        SignCase{"KoreanPaddedByBytes", "천원", "C3 B5 BF F8 1C P 20 20 20 20 20 C3 B5 BF F8 BF F8 1C L FF"},
        // An extended syllable of Microsoft's code page.
        SignCase{"ExtendedSyllable", "똠", "8C 63 1C P 20 20 20 20 20 20 20 8C 63 BF F8 1C L FF"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SignRecord, PromptFieldIs32BytesUpToNineBytesOfAmount) {
    for (const char *amount : {"", "1", "1004", "123456789"}) {
        const std::string bytes = BuildSignRecord(amount).bytes;
        const std::size_t first = bytes.find('\x1C');
        EXPECT_EQ(bytes.find('\x1C', first + 1) - first - 1, 32u) << amount;
    }
}

struct FaultCase {
    const char *name;
    std::string text;
    RecordFault fault;
};

class RecordRefusalTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RecordRefusalTest, BothRecordsRefuseTheText) {
    EXPECT_EQ(BuildInitRecord(GetParam().text).fault, GetParam().fault);
    EXPECT_EQ(BuildSignRecord(GetParam().text).fault, GetParam().fault);
    EXPECT_TRUE(BuildSignRecord(GetParam().text).bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordRefusalTest,
    ::testing::Values(
        FaultCase{"FS", "10\x1C" "04", RecordFault::ControlCharacter},
        FaultCase{"NUL", std::string("10\0" "04", 5), RecordFault::ControlCharacter},
        FaultCase{"CR", "1004\r", RecordFault::ControlCharacter},
        FaultCase{"LF", "1004\n", RecordFault::ControlCharacter},
        FaultCase{"Tab", "\t1004", RecordFault::ControlCharacter},
        FaultCase{"DEL", "1004\x7F", RecordFault::ControlCharacter},
        FaultCase{"Emoji", "1004\xF0\x9F\x98\x80", RecordFault::Unencodable},
        FaultCase{"InvalidUtf8", "10\xFF" "04", RecordFault::Unencodable},
        FaultCase{"EndByte", "\xC3\xBF", RecordFault::Unencodable}, // U+00FF
        FaultCase{"TooLong", std::string(2100, '7'), RecordFault::TooLong}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SignRecord, AmountOf990BytesFillsTheAreaAnd991IsRefused) {
    const signpad::PosRecord fits = BuildSignRecord(std::string(990, '9'));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits.bytes.size(), 2047u); // and the NUL makes 2048
    EXPECT_EQ(BuildSignRecord(std::string(991, '9')).fault, RecordFault::TooLong);
    // Korean counts in bytes: 495 syllables are 990 bytes.
    std::string syllables;
    for (int i = 0; i < 496; ++i) syllables += "원";
    EXPECT_EQ(BuildSignRecord(syllables).fault, RecordFault::TooLong);
    EXPECT_TRUE(BuildSignRecord(syllables.substr(3)));
}

TEST(InitRecord, LongestPortThatFits) {
    const std::size_t rest = BuildInitRecord("").bytes.size() - 1;
    EXPECT_TRUE(BuildInitRecord(std::string(2047 - rest, '1')));
    EXPECT_EQ(BuildInitRecord(std::string(2048 - rest, '1')).fault, RecordFault::TooLong);
}

TEST(Codepage, DecodesReplyTextAndReplacesWhatDoesNotDecode) {
    struct {
        std::string cp949;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"\xBC\xAD\xB8\xED\x8C\x63", "서명똠"},
        {"\xFF" "a", "\xEF\xBF\xBD" "a"},
        {"\xBC\x20", "\xEF\xBF\xBD "}, // a lead byte without its trail byte
        {"a\xFF\xFF", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ab\xBC", "ab\xEF\xBF\xBD"}, // the area ends inside a character
        // 0x80 alone is left out: Windows decodes it as U+0080, glibc does not.
#ifndef _WIN32
        // Pairs glibc refuses without consuming them (rows it has no
        // characters for, the user-defined ones among them): one character
        // each, so that the trail byte does not swallow the next one.
        // Windows gives the user-defined rows private-use characters.
        {"\xC9\xA1\xB1\xDD\xBE\xD7:1004\xBF\xF8", "\xEF\xBF\xBD금액:1004원"},
        {"\xFE\xA1\xBC\xAD", "\xEF\xBF\xBD서"},
        {"a\xAD\xB0" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC9\x41" "1", "\xEF\xBF\xBD" "1"},
        {"\xC9\xA1\xC9\xA1", "\xEF\xBF\xBD\xEF\xBF\xBD"},
#endif
    };
    for (const auto &c : cases) EXPECT_EQ(signpad::Cp949ToUtf8(c.cp949.data(), c.cp949.size()), c.utf8) << ToHex(c.cp949);
}

// glibc consumes the pair A2 E8 before refusing it: the text on either side
// still decodes, and nothing is read past the area.
TEST(Codepage, ARefusedPairTheConverterConsumedKeepsTheRest) {
    const std::string cases[] = {"\xA2\xE8", "a\xA2\xE8", "\xA2\xE8 ok", "ab\xA2\xE8\xA2\xE8 ok"};
    for (const auto &cp949 : cases) {
        const std::string utf8 = signpad::Cp949ToUtf8(cp949.data(), cp949.size());
        const std::string head = cp949.substr(0, cp949.find('\xA2'));
        const std::string tail = cp949.substr(cp949.rfind('\xE8') + 1);
        EXPECT_EQ(utf8.substr(0, head.size()), head) << ToHex(cp949);
        ASSERT_GE(utf8.size(), head.size() + 3 + tail.size()) << ToHex(cp949);
        EXPECT_EQ(utf8.substr(head.size(), 3), "\xEF\xBF\xBD") << ToHex(cp949);
        EXPECT_EQ(utf8.substr(utf8.size() - tail.size()), tail) << ToHex(cp949);
    }
}

} // namespace
