// The link against the stand-in library, as the programs use it. Each test
// runs in a process of its own (the pad's state lives as long as the process).
#include "StandInFixture.h"

#include <chrono>
#include <cstring>

namespace {


TEST_F(StandInTest, InitThenSignBringsSignDataAndAReadableBitmap) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(signData.rfind("금액:1004원 SIGN 120x60 PTS=", 0), 0u) << signData;
    EXPECT_NE(signData.find("CRC32="), std::string::npos);
    EXPECT_TRUE(messages_.empty());

    const BmpInfo bmp = ReadBmp(signpad::SignBitmapPath());
    ASSERT_TRUE(bmp.ok);
    EXPECT_EQ(bmp.width, 120);
    EXPECT_EQ(bmp.height, 60);
    EXPECT_GT(bmp.inkedPixels, 100);

    // Another amount, another signature.
    std::string other;
    ASSERT_TRUE(signpad::SignPadRequest("천원", other));
    EXPECT_EQ(other.rfind("금액:천원원 SIGN", 0), 0u) << other;
    EXPECT_NE(other.substr(other.find("CRC32=")), signData.substr(signData.find("CRC32=")));
}

TEST_F(StandInTest, SignatureWithoutInitialisationIsDeviceNotConnected) {
    std::string signData = "kept";
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(messages_, std::vector<std::string>{"서명오류!!\r\n장치연결 안됨"});
    EXPECT_EQ(signData, "kept");
}

TEST_F(StandInTest, MalformedRecordsAreRefused) {
    char request[POS_BUF_SIZE] = {};
    char reply[POS_BUF_SIZE] = {};
    const char *inits[] = {"0\x1C" "0\x1C" "8002\xFF", "no framing", "3\xFF\xFF"};
    for (const char *record : inits) {
        std::snprintf(request, sizeof request, "%s", record);
        EXPECT_LT(ZELK_POS_TRANS(POS_INIT, request, reply), 0) << record;
    }
    ASSERT_TRUE(signpad::SignPadInit("3"));
    const char *signs[] = {"1004\x1C" "x\x1C" "y\xFF", "1004\xFF", "1004"};
    for (const char *record : signs) {
        std::snprintf(request, sizeof request, "%s", record);
        EXPECT_EQ(ZELK_POS_TRANS(POS_SIGN, request, reply), 11) << record;
    }
    // A request area with no NUL in it is refused, not read past.
    std::memset(request, '1', sizeof request);
    EXPECT_EQ(ZELK_POS_TRANS(POS_SIGN, request, reply), 11);
}

TEST_F(StandInTest, NonNumericPortIsRefusedByThePad) {
    EXPECT_FALSE(signpad::SignPadInit("COM3"));
    EXPECT_EQ(messages_, std::vector<std::string>{"초기화 오류!!\r\n기타오류!"});
}

TEST_F(StandInTest, ScriptedResultsComeInOrderThenThePadSigns) {
    SetEnv("ZELKPOS_INIT_RESULTS", "-1,5");
    SetEnv("ZELKPOS_SIGN_RESULTS", "1,2");
    EXPECT_FALSE(signpad::SignPadInit("3"));
    std::string signData;
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData));
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData));
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData)); // unscripted: -1 left the pad uninitialised
    EXPECT_TRUE(signpad::SignPadInit("3"));                  // 5: success, and the pad is initialised
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(messages_, (std::vector<std::string>{"초기화 오류!!\r\n기타오류!", "서명이 취소되었습니다!!",
                                                   "서명오류!!\r\n전용선 연결 안됨", "서명오류!!\r\n장치연결 안됨"}));
}

TEST_F(StandInTest, ScriptedZeroInitialisesThePadEvenForAPortItWouldRefuse) {
    SetEnv("ZELKPOS_INIT_RESULTS", "0");
    EXPECT_TRUE(signpad::SignPadInit("COM3"));
    std::string signData;
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_TRUE(messages_.empty());
}

// A scripted 0 is the customer's signature, not a result alone: the sign
// data and the picture, then the list is used up and the pad signs again.
TEST_F(StandInTest, AScriptedZeroLetsTheCustomerSign) {
    SetEnv("ZELKPOS_SIGN_RESULTS", "0,1");
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(signData.rfind("금액:1004원 SIGN 120x60 ", 0), 0u) << signData;
    const BmpInfo picture = ReadBmp(signpad::SignBitmapPath());
    EXPECT_TRUE(picture.ok);
    EXPECT_GT(picture.inkedPixels, 0);
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData)); // 1: the customer cancels
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(messages_, std::vector<std::string>{"서명이 취소되었습니다!!"});
}

// Any negative initialisation leaves the pad as it was: a request on a pad
// never initialised is 9, on one initialised before it is signed.
struct ScriptedInit {
    const char *results;
    int inits;
    bool signs;
};

void PrintTo(const ScriptedInit &row, std::ostream *os) {
    *os << row.results;
}

class ScriptedInitTest : public StandInTest, public ::testing::WithParamInterface<ScriptedInit> {};

TEST_P(ScriptedInitTest, OnlyANonNegativeResultInitialisesThePad) {
    SetEnv("ZELKPOS_INIT_RESULTS", GetParam().results);
    for (int i = 0; i < GetParam().inits; ++i) signpad::SignPadInit("3");
    std::string signData;
    EXPECT_EQ(signpad::SignPadRequest("1004", signData), GetParam().signs);
    if (!GetParam().signs) EXPECT_EQ(messages_.back(), "서명오류!!\r\n장치연결 안됨");
}

INSTANTIATE_TEST_SUITE_P(Results, ScriptedInitTest,
                         ::testing::Values(ScriptedInit{"-5", 1, false}, ScriptedInit{"-2147483648", 1, false},
                                           ScriptedInit{"-1", 1, false}, ScriptedInit{"7", 1, true},
                                           ScriptedInit{"0,-5", 2, true}));

// A setting that is not valid is named with its value, once, and its default used.
struct BadSetting {
    const char *variable;
    const char *value;
    const char *shown; // the value as the message shows it
};

void PrintTo(const BadSetting &bad, std::ostream *os) {
    *os << bad.variable;
}

class BadSettingTest : public StandInTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(BadSettingTest, IsNamedOnceAndTheDefaultHolds) {
    const BadSetting &bad = GetParam();
    SetEnv("DISPLAY", ""); // so that the default pad is the one that signs by itself
    UnsetEnv("WAYLAND_DISPLAY");
    UnsetEnv("ZELKPOS_PAD");
    SetEnv(bad.variable, bad.value);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string first, second;
    const auto start = std::chrono::steady_clock::now();
    const bool signed1 = signpad::SignPadRequest("1004", first);
    const bool signed2 = signpad::SignPadRequest("1004", second);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The defaults: no script, the pad signs by itself, a normal picture, no delay.
    EXPECT_TRUE(signed1 && signed2) << bad.variable;
    EXPECT_EQ(first.rfind("금액:1004원 SIGN 120x60 ", 0), 0u) << first;
    EXPECT_TRUE(ReadBmp(signpad::SignBitmapPath()).ok);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
    const std::string expected = std::string(bad.variable) + "=\"" + bad.shown + "\" is not valid";
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_EQ(err.find(bad.variable), err.rfind(bad.variable)) << "said more than once:\n" << err;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingTest,
    ::testing::Values(BadSetting{"ZELKPOS_SIGN_RESULTS", "0x10", "0x10"}, BadSetting{"ZELKPOS_SIGN_RESULTS", "2 ", "2 "},
                      BadSetting{"ZELKPOS_SIGN_RESULTS", "1,,2", "1,,2"},
                      BadSetting{"ZELKPOS_SIGN_RESULTS", "99999999999", "99999999999"},
                      BadSetting{"ZELKPOS_INIT_RESULTS", "-1x", "-1x"},
                      BadSetting{"ZELKPOS_PAD_TIMEOUT", "abc", "abc"}, BadSetting{"ZELKPOS_PAD_TIMEOUT", "0", "0"},
                      BadSetting{"ZELKPOS_PAD_TIMEOUT", "-5", "-5"}, BadSetting{"ZELKPOS_PAD", "bogus", "bogus"},
                      BadSetting{"ZELKPOS_PAD", "Auto", "Auto"},
                      BadSetting{"ZELKPOS_PAD", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
                      BadSetting{"ZELKPOS_SIGN_BITMAP", "huge", "huge"},
                      BadSetting{"ZELKPOS_DELAY_MS", "1e3", "1e3"}, BadSetting{"ZELKPOS_DELAY_MS", "-1", "-1"},
                      BadSetting{"ZELKPOS_DELAY_MS", "9999999", "9999999"},
                      // One past each bound.
                      BadSetting{"ZELKPOS_PAD_TIMEOUT", "86401", "86401"},
                      BadSetting{"ZELKPOS_DELAY_MS", "600001", "600001"},
                      BadSetting{"ZELKPOS_INIT_RESULTS", "2147483648", "2147483648"},
                      BadSetting{"ZELKPOS_SIGN_RESULTS", "0,-2147483649", "0,-2147483649"}),
    [](const auto &info) { return std::string(info.param.variable).substr(8) + "_" + std::to_string(info.index); });

TEST_F(StandInTest, DelayHoldsEveryTransaction) {
    SetEnv("ZELKPOS_DELAY_MS", "300");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
}

} // namespace
