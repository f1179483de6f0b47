#include "BitmapHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A BITMAPINFOHEADER bitmap's first 54 bytes.
std::vector<unsigned char> Headers(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                                   uint32_t imageSize = 0) {
    std::vector<unsigned char> h(54, 0);
    auto put32 = [&h](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    h[0] = 'B';
    h[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    h[26] = 1;
    h[28] = static_cast<unsigned char>(bits);
    put32(30, compression);
    put32(34, imageSize);
    return h;
}

struct HeaderCase {
    const char *name;
    std::vector<unsigned char> bytes;
    uint64_t fileSize;
    bool readable;
    const char *reason; // or the expected "WxH"
};

class BitmapHeadersTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BitmapHeadersTest, ReadableOnlyWhenEveryDeclaredRowIsThere) {
    const HeaderCase &c = GetParam();
    const signpad::BitmapHeaders h = signpad::ParseBitmapHeaders(c.bytes.data(), c.bytes.size(), c.fileSize);
    EXPECT_EQ(h.readable, c.readable);
    if (c.readable)
        EXPECT_EQ(std::to_string(h.width) + "x" + std::to_string(h.height), c.reason);
    else
        EXPECT_EQ(h.reason, c.reason);
}

// 120x60 at 24 bits: rows of 360 bytes, 54 + 21600 bytes in all.
INSTANTIATE_TEST_SUITE_P(Files, BitmapHeadersTest,
    ::testing::Values(
        HeaderCase{"Whole", Headers(120, 60, 24), 21654, true, "120x60"},
        HeaderCase{"TopDown", Headers(120, -60, 24), 21654, true, "120x60"},
        HeaderCase{"MonochromeRowsPadded", Headers(33, 2, 1), 54 + 16, true, "33x2"},
        HeaderCase{"OneByteShort", Headers(120, 60, 24), 21653, false, "The bitmap is truncated: 21653 of 21654 bytes"},
        // Sizes from a hostile header must not wrap around the arithmetic.
        HeaderCase{"HugeDimensions", Headers(INT32_MAX, INT32_MIN, 32), 1 << 20, false,
                   "The bitmap is truncated: 1048576 of 18446744065119617078 bytes"},
        HeaderCase{"ZeroWidth", Headers(0, 60, 24), 21654, false, "Invalid bitmap size"},
        HeaderCase{"ZeroHeight", Headers(120, 0, 24), 21654, false, "Invalid bitmap size"},
        HeaderCase{"OddDepth", Headers(120, 60, 7), 21654, false, "Unsupported bitmap format"},
        HeaderCase{"Jpeg", Headers(120, 60, 24, 4), 21654, false, "Unsupported bitmap compression"},
        // Run-length pictures, which the window shows: their stream's length is the header's image size.
        HeaderCase{"Rle8", Headers(120, 60, 8, 1, 400), 454, true, "120x60"},
        HeaderCase{"Rle4WithoutImageSize", Headers(120, 60, 4, 2), 56, true, "120x60"},
        HeaderCase{"Rle8Cut", Headers(120, 60, 8, 1, 400), 453, false, "The bitmap is truncated: 453 of 454 bytes"},
        HeaderCase{"Rle8TopDown", Headers(120, -60, 8, 1, 400), 454, false, "Unsupported bitmap compression"},
        HeaderCase{"BitFieldsAt16Bits", Headers(120, 60, 16, 3), 54 + 14400, true, "120x60"},
        HeaderCase{"BitFieldsAt24Bits", Headers(120, 60, 24, 3), 21654, false, "Unsupported bitmap compression"},
        HeaderCase{"Rle8At24Bits", Headers(120, 60, 24, 1, 400), 454, false, "Unsupported bitmap compression"},
        HeaderCase{"CutInHeaders", std::vector<unsigned char>{'B', 'M', 0, 0}, 4, false,
                   "The bitmap is truncated inside its headers"},
        HeaderCase{"NotABitmap", std::vector<unsigned char>{'P', 'K', 3, 4}, 4, false, "Not a bitmap"},
        HeaderCase{"Empty", std::vector<unsigned char>{}, 0, false, "Not a bitmap"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
