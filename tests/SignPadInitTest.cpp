#include "LinkFixture.h"

#include "InstallValues.h"
#include "PosRecords.h"
#include "USignPad.h"

#include <climits>

namespace {

using SignPadInitTest = LinkTest;

TEST_F(SignPadInitTest, SendsTheRecordInAClearedAreaWithCode240Only) {
    EXPECT_TRUE(signpad::SignPadInit("3"));
    ASSERT_EQ(fake::Calls().size(), 1u);
    const fake::Call &call = fake::Calls()[0];
    EXPECT_EQ(call.entry, fake::Entry::Trans);
    EXPECT_EQ(call.code, 240);
    // The record written out, this build's installation values in fields 4 to 7.
    using namespace signpad::install;
    const std::string record = FromHex("30 1C 30 1C 38 30 30 32 1C") + kServerHost + '\x1C' + kMerchantId + '\x1C' +
                               kTerminalId + '\x1C' + kSerialNumber + '\x1C' +
                               FromHex("30 30 30 30 1C 30 30 30 30 1C 33 30 1C 30 35 1C 30 33 1C "
                                       "33 30 35 37 36 30 30 30 30 30 30 30 30 30 FF");
    EXPECT_EQ(ToHex(call.request), ToHex(Area(record)));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SignPadInitTest, EmptyPortSendsPortOne) {
    EXPECT_TRUE(signpad::SignPadInit(""));
    ASSERT_EQ(fake::Calls().size(), 1u);
    const std::string &area = fake::Calls()[0].request;
    const std::string tail = "\x1C" "1" "057600" "0" "000000" "\xFF";
    EXPECT_EQ(area.substr(area.find('\xFF') + 1 - tail.size(), tail.size()), tail);
}

TEST_F(SignPadInitTest, PortOfAThousandCharactersIsSentAsTyped) {
    const std::string port(1000, '7');
    EXPECT_TRUE(signpad::SignPadInit(port));
    ASSERT_EQ(fake::Calls().size(), 1u);
    const std::string &area = fake::Calls()[0].request;
    EXPECT_NE(area.find("\x1C" + port + "0576000000000\xFF"), std::string::npos);
    // A thousand Korean syllables are 2000 bytes: too long for the area.
    std::string korean;
    for (int i = 0; i < 1000; ++i) korean += "삼";
    EXPECT_FALSE(signpad::SignPadInit(korean));
    EXPECT_EQ(fake::Calls().size(), 1u);
    EXPECT_EQ(messages_.size(), 1u);
}

struct ResultCase {
    int32_t result;
    bool ok;
    const char *message; // nullptr: nothing shown
};

class InitResultTest : public LinkTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(InitResultTest, NegativeIsFailureEverythingElseSuccess) {
    fake::Script(GetParam().result);
    EXPECT_EQ(signpad::SignPadInit("3"), GetParam().ok);
    if (GetParam().message == nullptr) {
        EXPECT_TRUE(messages_.empty());
    } else {
        EXPECT_EQ(messages_, std::vector<std::string>{GetParam().message});
    }
}

INSTANTIATE_TEST_SUITE_P(Results, InitResultTest,
    ::testing::Values(
        ResultCase{0, true, nullptr},
        ResultCase{5, true, nullptr},
        ResultCase{1, true, nullptr},
        ResultCase{INT32_MAX, true, nullptr},
        ResultCase{-1, false, "초기화 오류!!\r\n기타오류!"},
        ResultCase{-9, false, "초기화 오류!!\r\n기타오류!"},
        ResultCase{INT32_MIN, false, "초기화 오류!!\r\n기타오류!"}),
    [](const auto &info) { return ResultName(info.param.result); });

struct RefusalCase {
    const char *name;
    std::string port;
    const char *message;
};

class InitRefusalTest : public LinkTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(InitRefusalTest, RefusedBeforeAnyLibraryCall) {
    EXPECT_FALSE(signpad::SignPadInit(GetParam().port));
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(messages_, std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(Ports, InitRefusalTest,
    ::testing::Values(
        RefusalCase{"FS", "3\x1C", "초기화 오류!!\r\n[COM PORT] 제어문자(FS, CR, LF 등)는 보낼 수 없습니다"},
        RefusalCase{"NUL", std::string("3\0", 2), "초기화 오류!!\r\n[COM PORT] 제어문자(FS, CR, LF 등)는 보낼 수 없습니다"},
        RefusalCase{"Emoji", "\xF0\x9F\x98\x80", "초기화 오류!!\r\n[COM PORT] 사인패드로 보낼 수 없는 문자가 있습니다"},
        RefusalCase{"Long", std::string(5000, '3'), "초기화 오류!!\r\n[COM PORT] 너무 깁니다 (요청 데이터는 2047바이트까지)"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
