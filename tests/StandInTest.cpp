// The link against the stand-in library, as the programs use it. Each test
// runs in a process of its own (the pad's state lives as long as the process).
#include "LinkFixture.h"

#include "USignPad.h"
#include "zelkpos.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct BmpInfo {
    bool ok = false;
    int32_t width = 0, height = 0;
    int bitsPerPixel = 0;
    int inkedPixels = 0;
};

uint32_t Le(const std::string &b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Reads a 24-bit BMP as any viewer would: headers, then bottom-up rows.
BmpInfo ReadBmp(const std::string &path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BmpInfo info;
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || Le(b, 2, 4) != b.size()) return info;
    info.width = static_cast<int32_t>(Le(b, 18, 4));
    info.height = static_cast<int32_t>(Le(b, 22, 4));
    info.bitsPerPixel = static_cast<int>(Le(b, 28, 2));
    const std::size_t offset = Le(b, 10, 4), stride = (static_cast<std::size_t>(info.width) * 3 + 3) & ~std::size_t{3};
    if (info.bitsPerPixel != 24 || offset + stride * static_cast<std::size_t>(info.height) > b.size()) return info;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
            if (static_cast<unsigned char>(b[offset + y * stride + x * 3]) < 0x80) ++info.inkedPixels;
    info.ok = true;
    return info;
}

using StandInTest = WorkDirTest;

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
    SetEnv("ZELKPOS_SIGN_RESULTS", "1,2,x,0");
    EXPECT_FALSE(signpad::SignPadInit("3"));
    EXPECT_TRUE(signpad::SignPadInit("3"));  // 5: success, but the pad was not set up
    std::string signData;
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData));
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData));
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData)); // "x": as unscripted, not initialised
    EXPECT_TRUE(signpad::SignPadInit("3"));
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_EQ(messages_, (std::vector<std::string>{"초기화 오류!!\r\n기타오류!", "서명이 취소되었습니다!!",
                                                   "서명오류!!\r\n전용선 연결 안됨", "서명오류!!\r\n장치연결 안됨"}));
}

} // namespace
