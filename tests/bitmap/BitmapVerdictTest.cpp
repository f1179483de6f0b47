// One table of signature pictures, each put at the bitmap's path and judged
// by the bitmap check: refused with its fault, or accepted and decoded to
// exactly the pixels the file was written from (the table knows them; they
// are never read back through the check). On Unix the console program gives
// the same verdict for each, with a library that writes no bitmap. Plain
// GoogleTest: it runs on Windows under wine too, where no Qt is built.
#include "BitmapBuilder.h"
#include "BitmapCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#ifndef _WIN32
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using bmpfile::Kind;
using bmpfile::Picture;
using bmpfile::With32;
using bmpfile::kBlack, bmpfile::kWhite, bmpfile::kRed, bmpfile::kGreen, bmpfile::kBlue;

struct Row {
    std::string name;
    std::string special; // a file of another kind at the path
    // The file's bytes, made when its case runs: some are many MiB.
    std::function<std::string()> content;
    std::string fault; // the fault's name; empty when the picture is shown
    // What is shown, made when its case runs: some are 64 MiB.
    std::function<Picture()> picture;
};

void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

std::string Hex(const std::string &digits) {
    std::string bytes;
    std::string pair;
    for (const char c : digits) {
        if (c == ' ') continue;
        pair += c;
        if (pair.size() == 2) {
            bytes += char(std::stoi(pair, nullptr, 16));
            pair.clear();
        }
    }
    return bytes;
}

// The file with `bytes` more of header after its 40-byte info header, the
// header's size and the pixels' offset moved on to match.
std::string LongerHeader(const std::string &file, int bytes) {
    const std::string longer = file.substr(0, 54) + std::string(std::size_t(bytes), '\0') + file.substr(54);
    return With32(With32(longer, 14, 40 + bytes), 10, bmpfile::Le32(file, 10) + bytes);
}

// The file without `bytes` bytes at `at`, its pixels' offset left as it was.
std::string Without(const std::string &file, std::size_t at, std::size_t bytes) {
    return file.substr(0, at) + file.substr(at + bytes);
}

// A run-length file with another stream in place of its own, its image size
// that stream's length.
std::string WithStream(const std::string &file, const std::string &stream) {
    return With32(file.substr(0, bmpfile::Le32(file, 10)) + stream, 34, std::uint32_t(stream.size()));
}

// A version 5 file with a colour profile of `bytes` bytes after its pixels,
// as ImageMagick writes one.
std::string WithProfileAfter(const std::string &file, std::size_t bytes) {
    std::string out = With32(file, 14 + 56, 0x4D424544); // 'MBED'
    out = With32(With32(out, 14 + 112, std::uint32_t(out.size() - 14)), 14 + 116, std::uint32_t(bytes));
    out += std::string(bytes, 'p');
    return With32(out, 2, std::uint32_t(out.size()));
}

// A 32-bit file with every pixel's top byte set to `alpha`.
std::string WithAlpha(std::string file, char alpha) {
    for (std::size_t at = bmpfile::Le32(file, 10) + 3; at < file.size(); at += 4) file[at] = alpha;
    return file;
}

// A picture's file from its colour table and pixel bytes as written here.
std::string Indexed(int width, int height, int bits, std::uint32_t compression, std::vector<std::uint32_t> colours,
                    const std::string &pixelHex) {
    bmpfile::Header h;
    h.width = width;
    h.height = height;
    h.bits = bits;
    h.compression = compression;
    h.coloursUsed = std::uint32_t(colours.size());
    h.colours = std::move(colours);
    return bmpfile::File(h, Hex(pixelHex));
}

std::string BitFields16(int width, int height, std::vector<std::uint32_t> masks, const std::string &pixelHex) {
    bmpfile::Header h;
    h.width = width;
    h.height = height;
    h.bits = 16;
    h.compression = masks.empty() ? 0 : 3;
    h.masks = std::move(masks);
    return bmpfile::File(h, Hex(pixelHex));
}

// A 1-bit picture, white but for the first eight pixels of its bottom row,
// written at once: the builder takes half a minute for 16 Mi pixels under
// the sanitizers.
std::string WhiteWithBlackCorner(int width, int height) {
    bmpfile::Header h;
    h.width = width;
    h.height = height;
    h.bits = 1;
    h.colours = {kBlack, kWhite};
    std::string pixels(std::size_t((width + 31) / 32 * 4) * std::size_t(height), '\xFF');
    pixels[0] = '\0';
    return bmpfile::File(h, pixels);
}

Picture WhiteWithBlackCornerPicture(int width, int height) {
    Picture picture = bmpfile::Filled(width, height, kWhite);
    for (int x = 0; x < 8; ++x) picture.Set(x, height - 1, kBlack);
    return picture;
}

std::vector<Row> Table() {
    std::vector<Row> rows;
    auto shown = [&](const std::string &name, const std::string &content, const Picture &picture) {
        rows.push_back({name, "", [content] { return content; }, "", [picture] { return picture; }});
    };
    auto shownLarge = [&](const std::string &name, std::function<std::string()> content, std::function<Picture()> picture) {
        rows.push_back({name, "", std::move(content), "", std::move(picture)});
    };
    auto refused = [&](const std::string &name, const std::string &content, const char *fault) {
        rows.push_back({name, "", [content] { return content; }, fault, {}});
    };
    auto refusedLarge = [&](const std::string &name, std::function<std::string()> content, const char *fault) {
        rows.push_back({name, "", std::move(content), fault, {}});
    };

    // Every kind a pad library may write; an odd width pads every line.
    const struct {
        const char *name;
        Kind kind;
        bool topDown;
    } kinds[] = {
        {"1-bit", Kind::Bits1, false},       {"1-bit top-down", Kind::Bits1, true},
        {"4-bit", Kind::Bits4, false},       {"8-bit", Kind::Bits8, false},
        {"8-bit top-down", Kind::Bits8, true}, {"16-bit 5-5-5", Kind::Bits16, false},
        {"16-bit bit fields 5-6-5", Kind::Fields16, false}, {"24-bit", Kind::Bits24, false},
        {"24-bit top-down", Kind::Bits24, true}, {"32-bit", Kind::Bits32, false},
        {"32-bit top-down", Kind::Bits32, true}, {"32-bit bit fields, version 4 header", Kind::V4Fields32, false},
        {"24-bit, version 5 header", Kind::V5Bits24, false}, {"RLE8", Kind::Rle8, false},
        {"RLE4", Kind::Rle4, false},         {"core 8-bit", Kind::Core8, false},
        {"core 24-bit", Kind::Core24, false},
    };
    for (const auto &[width, height] : {std::pair{37, 11}, std::pair{120, 60}})
        for (const auto &k : kinds) {
            // Two colours at 1 bit; elsewhere red, green and blue too.
            const Picture picture = k.kind == Kind::Bits1 ? bmpfile::Strokes(width, height)
                                                          : bmpfile::ColourStrokes(width, height);
            shown(std::string(k.name) + " " + std::to_string(width) + "x" + std::to_string(height),
                  bmpfile::Bitmap(picture, k.kind, k.topDown), picture);
        }

    // Colours with every bit of a byte in use, where a channel's bytes
    // could be taken in another order.
    const Picture odd = bmpfile::Rows({{0xFF123456, 0xFFABCDEF, 0xFF010203}, {0xFFFEDCBA, kWhite, kBlack}});
    for (const auto &[name, kind] : {std::pair{"24-bit", Kind::Bits24}, std::pair{"8-bit", Kind::Bits8},
                                     std::pair{"core 8-bit", Kind::Core8}, std::pair{"32-bit", Kind::Bits32}})
        shown(std::string(name) + " odd colours", bmpfile::Bitmap(odd, kind), odd);
    // Alpha as the file has it, not premultiplied.
    const Picture seeThrough = bmpfile::Rows({{0x80FF0000, 0x00123456, 0xFF00FF00}});
    shown("32-bit bit fields with alpha", bmpfile::Bitmap(seeThrough, Kind::V4Fields32), seeThrough);

    const Picture strokes = bmpfile::ColourStrokes(40, 20);
    const std::string rgb = bmpfile::Bitmap(strokes, Kind::Bits24);
    const std::string indexed = bmpfile::Bitmap(strokes, Kind::Bits8);
    const std::string core = bmpfile::Bitmap(strokes, Kind::Core8);
    const std::string rle8 = bmpfile::Bitmap(strokes, Kind::Rle8);
    const std::string rle4 = bmpfile::Bitmap(strokes, Kind::Rle4);
    const std::string fields = bmpfile::Bitmap(strokes, Kind::Fields16);
    const std::string v4 = bmpfile::Bitmap(strokes, Kind::V4Fields32);
    const std::string v5 = bmpfile::Bitmap(strokes, Kind::V5Bits24);

    // Slack after the pixels, as some writers leave; a run-length stream
    // without its image size.
    shown("24-bit with 2 bytes after the pixels", rgb + std::string(2, '\0'), strokes);
    shown("RLE8 with 200 bytes after the stream", rle8 + std::string(200, '\0'), strokes);
    shown("1 x 1", bmpfile::Bitmap(bmpfile::Strokes(1, 1), Kind::Bits24), bmpfile::Strokes(1, 1));
    shown("RLE8 without its image size", With32(rle8, 34, 0), strokes);
    shown("64-byte OS/2 header", LongerHeader(rgb, 24), strokes);
    rows.push_back({"version 5 header, a 2 MiB colour profile after the pixels", "",
                    [v5] { return WithProfileAfter(v5, 2 << 20); }, "", [strokes] { return strokes; }});
    // Alpha that is 0 in every pixel is read as opaque; the top byte of an
    // uncompressed 32-bit pixel is not alpha.
    shown("32-bit bit fields with alpha, every pixel's alpha 0", WithAlpha(v4, 0), strokes);
    shown("32-bit, every pixel's unused byte 0x80", WithAlpha(bmpfile::Bitmap(strokes, Kind::Bits32), char(0x80)), strokes);
    // ImageMagick's encoder runs over each row's padding to a whole word.
    const Picture dot = bmpfile::Strokes(1, 1);
    const std::string rleDot = bmpfile::Bitmap(dot, Kind::Rle8);
    shown("RLE8 1 x 1, its row's padding a run of its own", WithStream(rleDot, Hex("0100 0301 0000 0001")), dot);
    shown("RLE8 1 x 1, one run over its row's padding", WithStream(rleDot, Hex("0400 0000 0001")), dot);

    // What a run-length stream skips takes colour 0 of the table (green
    // here): the lines after an early end, the pixels a move passes over.
    Picture firstLineOnly = bmpfile::Filled(40, 20, kBlack); // colour 0 of the strokes' table
    for (int x = 0; x < 40; ++x) firstLineOnly.Set(x, 19, kWhite);
    shown("RLE8 ended after its first line", WithStream(rle8, Hex("2804 0000 0001")), firstLineOnly);
    shown("RLE8 moves over pixels", Indexed(4, 2, 8, 1, {kGreen, kWhite}, "0002 0201 0201 0000 0001"),
          bmpfile::Rows({{kGreen, kGreen, kWhite, kWhite}, {kGreen, kGreen, kGreen, kGreen}}));
    shown("RLE8 copies", Indexed(4, 1, 8, 1, {kBlack, kRed, kGreen, kBlue}, "0004 01020301 0000 0001"),
          bmpfile::Rows({{kRed, kGreen, kBlue, kRed}}));
    const std::vector<std::uint32_t> six = {kBlack, kRed, kGreen, kBlue, kWhite, 0xFF808080};
    shown("RLE4 a run of two colours in turn, then a copy", Indexed(10, 1, 4, 2, six, "0512 0005 34534000 0000 0001"),
          bmpfile::Rows({{kRed, kGreen, kRed, kGreen, kRed, kBlue, kWhite, 0xFF808080, kBlue, kWhite}}));

    // Runs into the padding: pixels past the width are dropped, never
    // carried into the next row nor painted over the last pixel.
    shown("RLE4 4 x 4, each row one run of 8",
          Indexed(4, 4, 4, 2, {kBlack, kRed}, "0800 0000 0811 0000 0800 0000 0811 0000 0001"),
          bmpfile::Rows({{kRed, kRed, kRed, kRed}, {kBlack, kBlack, kBlack, kBlack},
                         {kRed, kRed, kRed, kRed}, {kBlack, kBlack, kBlack, kBlack}}));
    Picture wide = bmpfile::Filled(121, 2, kWhite);
    wide.Set(0, 1, kBlack);
    shown("RLE4 121 x 2, each row run to 128 pixels", Indexed(121, 2, 4, 2, {kBlack, kWhite}, "0100 7F11 0000 8011 0000 0001"),
          wide);
    shown("RLE8 a run that starts at the width after a run",
          Indexed(3, 1, 8, 1, {kWhite, kRed}, "0300 0101 0000 0001"), bmpfile::Rows({{kWhite, kWhite, kWhite}}));
    shown("RLE8 a run that starts at the width after a move",
          Indexed(3, 1, 8, 1, {kWhite, kRed}, "0002 0300 0101 0000 0001"), bmpfile::Rows({{kWhite, kWhite, kWhite}}));

    // Bit fields of any width scale to the full 0..255, rounded.
    shown("16-bit bit fields of one bit each", BitFields16(3, 1, {4, 2, 1}, "0700 0400 0300 0000"),
          bmpfile::Rows({{kWhite, kRed, 0xFF00FFFF}}));
    shown("16-bit bit fields 4-4-4 at half", BitFields16(2, 1, {0xF00, 0xF0, 0xF}, "8808 FF0F"),
          bmpfile::Rows({{0xFF888888, kWhite}}));
    shown("16-bit 5-5-5 at half", BitFields16(2, 1, {}, "1042 0100"), bmpfile::Rows({{0xFF848484, 0xFF000008}}));

    // Indices past the colour table are black.
    shown("8-bit index past a table of 2", Indexed(3, 1, 8, 0, {kWhite, kRed}, "010500 00"),
          bmpfile::Rows({{kRed, kBlack, kWhite}}));
    shown("4-bit index past a table of 2", Indexed(2, 1, 4, 0, {kWhite, kRed}, "1F000000"), bmpfile::Rows({{kRed, kBlack}}));
    shown("1-bit index past a table of 1", Indexed(2, 1, 1, 0, {kRed}, "40000000"), bmpfile::Rows({{kRed, kBlack}}));

    // Where the console and the window used to disagree.
    refused("52-byte header", LongerHeader(rgb, 12), "unsupported");
    refused("56-byte header", LongerHeader(rgb, 16), "unsupported");
    refused("200-byte header", LongerHeader(rgb, 160), "unsupported");
    refused("colour table of 300", With32(indexed, 46, 300), "unsupported");
    refused("30000 x 1 strip", bmpfile::Bitmap(bmpfile::Strokes(30000, 1), Kind::Bits1), "tooLarge");
    // The bounds themselves: 16384 pixels a side and 16 Mi in all are
    // shown, one more is refused.
    for (const auto &[width, height, fault] : {std::tuple{16384, 1, ""}, std::tuple{16385, 1, "tooLarge"},
                                               std::tuple{1, 16384, ""}, std::tuple{1, 16385, "tooLarge"}}) {
        const Picture picture = bmpfile::Strokes(width, height);
        const std::string name = std::to_string(width) + " x " + std::to_string(height);
        if (*fault == '\0')
            shown(name, bmpfile::Bitmap(picture, Kind::Bits1), picture);
        else
            refused(name, bmpfile::Bitmap(picture, Kind::Bits1), fault);
    }
    shownLarge("16384 x 1024, 16 Mi pixels in all", [] { return WhiteWithBlackCorner(16384, 1024); },
               [] { return WhiteWithBlackCornerPicture(16384, 1024); });
    refusedLarge("16384 x 1025, a row more than 16 Mi pixels", [] { return WhiteWithBlackCorner(16384, 1025); },
                 "tooLarge");
    refusedLarge("8192 x 8192 at 1 bit, every row there", [] {
        std::string everyRow = With32(With32(bmpfile::Bitmap(bmpfile::Strokes(8, 8), Kind::Bits1), 18, 8192), 22, 8192);
        everyRow.resize(14 + 40 + 8 + 8192 / 8 * 8192, '\0');
        return everyRow;
    }, "tooLarge");
    refused("core header 40000 wide", With32(core, 18, 40000 | 20u << 16), "tooLarge");
    refusedLarge("2 MiB after the rows", [rgb] { return rgb + std::string(2 << 20, '\0'); }, "tooLarge");
    refusedLarge("2 MiB after a 3 KiB colour profile",
                 [v5] { return WithProfileAfter(v5, 3000) + std::string(2 << 20, '\0'); }, "tooLarge");
    refusedLarge("a colour profile of 17 MiB", [v5] { return WithProfileAfter(v5, 17 << 20); }, "tooLarge");
    refusedLarge("2 MiB after the pixels, a colour profile said to be at 3 GiB",
                 [v5] { return With32(WithProfileAfter(v5, 2 << 20), 14 + 112, 0xC0000000u); }, "tooLarge");
    refused("bit fields without their masks", With32(Without(fields, 54, 12), 10, 54), "unsupported");
    refused("bit fields of all ones", With32(fields, 54, 0xFFFFFFFF), "unsupported");
    refused("bit fields of 10 bits", With32(fields, 54, 0x3FF << 6), "unsupported");
    refused("bit fields overlapping", With32(fields, 54, 0x07E0), "unsupported");
    refused("bit fields in an OS/2 header", LongerHeader(fields, 24), "unsupported");
    refused("RLE8 cut short, image size 0", With32(rle8, 34, 0).substr(0, rle8.size() - 10), "truncated");
    refused("pixel offset 0", With32(rgb, 10, 0), "notBitmap");
    refused("pixel offset 10", With32(rgb, 10, 10), "notBitmap");
    refused("pixel offset inside the colour table", With32(Without(indexed, 54, 1024), 10, 54), "notBitmap");
    refused("pixel offset inside a version 4 header", With32(v4, 10, 54), "notBitmap");
    refused("RLE8 image size 0x7FFFFFFF", With32(rle8, 34, 0x7FFFFFFF), "tooLarge");
    refused("version 5 header's reserved field set", With32(v5, 14 + 120, 1), "notBitmap");

    // Run-length streams that leave the picture: a decoder clips them and
    // reads pixels as commands.
    refused("RLE8 run past its line's end", WithStream(rle8, Hex("2901 0000 0001")), "notBitmap");
    refused("RLE8 copy past its line's end", WithStream(rle8, Hex("2700 0003 010101 00 0000 0001")), "notBitmap");
    refused("RLE8 move below the last line", WithStream(rle8, Hex("0002 0014 0001")), "notBitmap");
    refused("RLE4 run past its line's end", WithStream(rle4, Hex("2911 0000 0001")), "notBitmap");
    refused("RLE8 run past its row's padding", WithStream(rleDot, Hex("0500 0000 0001")), "notBitmap");
    refused("RLE4 run past its row's padding", Indexed(4, 1, 4, 2, {kBlack, kRed}, "0911 0000 0001"), "notBitmap");

    // Cut short.
    refused("BM alone", "BM", "truncated");
    refused("cut in the file header", rgb.substr(0, 10), "truncated");
    refused("cut in the info header", rgb.substr(0, 30), "truncated");
    refused("cut in the bit fields", fields.substr(0, 60), "truncated");
    refused("cut in the colour table", indexed.substr(0, 54 + 100), "truncated");
    refused("cut in the rows", rgb.substr(0, rgb.size() - 7), "truncated");
    refused("cut in the last byte", indexed.substr(0, indexed.size() - 1), "truncated");
    refused("core header cut in the colour table", core.substr(0, 26 + 30), "truncated");
    refused("core header cut in the rows", core.substr(0, core.size() - 3), "truncated");
    refused("RLE8 without its last end of line", With32(rle8, 34, 0).substr(0, rle8.size() - 4), "truncated");
    refused("RLE8 cut in a run", With32(rle8, 34, 0).substr(0, rle8.size() - 5), "truncated");
    refused("RLE8 cut in a line", rle8.substr(0, rle8.size() / 2 + 1), "truncated");
    refused("RLE4 cut in a line", With32(rle4, 34, 0).substr(0, rle4.size() / 2), "truncated");
    refused("RLE8 cut in its colour table", rle8.substr(0, 54 + 10), "truncated");
    refused("RLE8 cut in a copy", WithStream(rle8, Hex("0005 0101")), "truncated");
    refused("RLE8 cut in a move", With32(WithStream(rle8, Hex("0002 01")), 34, 0), "truncated");

    // Sizes the headers claim.
    std::string huge = With32(With32(rgb, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF);
    huge[28] = 32;
    refused("0x7FFFFFFF a side at 32 bits", huge, "tooLarge");
    refused("60000 x 50000", With32(With32(rgb, 18, 60000), 22, 50000), "tooLarge");
    refused("8192 x 8192", With32(With32(rgb, 18, 8192), 22, 8192), "tooLarge");
    refused("height -2^31", With32(rgb, 22, 0x80000000), "tooLarge");
    refused("pixels at 4 GiB", With32(rgb, 10, 0xFFFFFFF0), "tooLarge");
    refused("width 0", With32(rgb, 18, 0), "notBitmap");
    refused("width negative", With32(rgb, 18, std::uint32_t(-40)), "notBitmap");
    refused("height 0", With32(rgb, 22, 0), "notBitmap");

    // Kinds that are not read.
    std::string sevenBits = rgb;
    sevenBits[28] = 7;
    refused("7 bits a pixel", sevenBits, "unsupported");
    std::string twoPlanes = rgb;
    twoPlanes[26] = 2;
    refused("2 planes", twoPlanes, "unsupported");
    refused("JPEG inside", With32(rgb, 30, 4), "unsupported");
    refused("RLE on 24 bits", With32(rgb, 30, 1), "unsupported");
    refused("bit fields on 24 bits", With32(rgb, 30, 3), "unsupported");
    refused("RLE top-down", With32(rle8, 22, std::uint32_t(-20)), "unsupported");

    refused("empty", "", "notBitmap");
    refused("not a bitmap", "GIF89a not a bitmap at all", "notBitmap");

    // Not a picture file at all.
    for (const char *special : {"missing", "directory"
#ifndef _WIN32
                                , "FIFO", "symbolic link loop", "device"
#endif
         })
        rows.push_back({special, special, [] { return std::string(); }, "unreadable", {}});
    return rows;
}

// The row's name as GoogleTest takes it.
std::string TestName(const testing::TestParamInfo<Row> &info) {
    std::string name;
    for (const char c : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

std::string Utf8(const fs::path &path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Colour(std::uint32_t pixel) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(pixel));
    return text;
}

// Whether text (UTF-8) begins with a Hangul syllable, U+AC00 to U+D7A3.
bool StartsInHangul(const std::string &text) {
    if (text.size() < 3) return false;
    const unsigned char *b = reinterpret_cast<const unsigned char *>(text.data());
    if ((b[0] & 0xF0) != 0xE0 || (b[1] & 0xC0) != 0x80 || (b[2] & 0xC0) != 0x80) return false;
    const unsigned code = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    return code >= 0xAC00 && code <= 0xD7A3;
}

testing::AssertionResult SamePixels(const Picture &expected, const bitmap::BitmapImage &image) {
    if (image.width != expected.width || image.height != expected.height ||
        image.pixels.size() != expected.pixels.size())
        return testing::AssertionFailure() << "decoded " << image.width << " x " << image.height << " ("
                                           << image.pixels.size() << " pixels), expected " << expected.width << " x "
                                           << expected.height;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (image.pixels[std::size_t(y) * image.width + x] != expected.At(x, y) && wrong++ < 4)
                first << " (" << x << ", " << y << ") is " << Colour(image.pixels[std::size_t(y) * image.width + x])
                      << ", not " << Colour(expected.At(x, y)) << ";";
    if (wrong == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " pixels differ:" << first.str();
}

class BitmapVerdictTest : public testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bitmap-verdict-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_ / "SignData");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The path as the link works it out: the system's bytes (UTF-8 here), UTF-8 on Windows.
    fs::path bitmapPath() const { return dir_ / "SignData" / fs::u8path("서명이미지.bmp"); }

    // Puts what the row names at the bitmap's path: its bytes, or a special file.
    bool place(const Row &row) const {
        const fs::path path = bitmapPath();
        if (row.special == "missing") return true;
        if (row.special == "directory") return fs::create_directory(path);
#ifndef _WIN32
        if (row.special == "FIFO") return ::mkfifo(path.c_str(), 0600) == 0;
        if (row.special == "symbolic link loop") return ::symlink("서명이미지.bmp", path.c_str()) == 0;
        if (row.special == "device") return ::symlink("/dev/zero", path.c_str()) == 0;
#endif
        std::ofstream file(path, std::ios::binary);
        file << row.content();
        return bool(file.flush());
    }

    fs::path dir_;
};

TEST_P(BitmapVerdictTest, OneVerdictAndTheFilesOwnPixels) {
    const Row &row = GetParam();
    ASSERT_TRUE(place(row));
    const std::string path = Utf8(bitmapPath());

    // As the console asks: the verdict alone.
    const bitmap::BitmapVerdict verdict = bitmap::CheckBitmapFile(path);
    const char *name = bitmap::BitmapFaultName(verdict.fault);
    EXPECT_EQ(name ? name : "", row.fault) << verdict.reason;

    // As a window asks: the same verdict, and the pixels.
    bitmap::BitmapImage image;
    image.width = -1;
    const bitmap::BitmapVerdict decoded = bitmap::CheckBitmapFile(path, &image);
    EXPECT_EQ(decoded.fault, verdict.fault);
    EXPECT_EQ(decoded.reason, verdict.reason);
    EXPECT_EQ(decoded.systemError, verdict.systemError);
    if (verdict.Accepted()) {
        ASSERT_TRUE(row.picture) << "a row that is shown names the pixels it shows";
        const Picture picture = row.picture();
        EXPECT_EQ(verdict.width, picture.width);
        EXPECT_EQ(verdict.height, picture.height);
        EXPECT_TRUE(SamePixels(picture, image));
    } else {
        EXPECT_TRUE(StartsInHangul(verdict.reason)) << "not explained in Korean: " << verdict.reason;
        EXPECT_EQ(image.width, -1) << "a refused picture leaves the image alone";
        EXPECT_TRUE(image.pixels.empty());
    }

#ifndef _WIN32
    // The console program, whose library leaves the bitmap as it is: the
    // verdict and size it reports are the check's.
    const std::string command = "cd '" + dir_.string() + "' && LD_LIBRARY_PATH='" SIGNPAD_FAKE_LIBRARY_DIR "' '" SIGNPAD_CONSOLE
                                "' sign --json 1004 2>/dev/null";
    FILE *out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
    const int status = ::pclose(out);
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(json.is_object()) << text;
    const nlohmann::json &bitmap = json.at("bitmap");
    // The picture was there before the request, so the console never
    // takes it for this signature's; its verdict is reported all the same.
    EXPECT_FALSE(json.at("ok").get<bool>()) << text;
    EXPECT_NE(status, 0);
    EXPECT_EQ(bitmap.at("fault").is_null() ? "" : bitmap.at("fault").get<std::string>(), row.fault);
    if (verdict.Accepted()) {
        EXPECT_EQ(bitmap.at("fresh"), false) << text;
        EXPECT_EQ(bitmap.at("width"), verdict.width);
        EXPECT_EQ(bitmap.at("height"), verdict.height);
    } else {
        EXPECT_EQ(json.at("message"), path + ": " + bitmap::RefusalText(verdict));
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(bitmap_verdict, BitmapVerdictTest, testing::ValuesIn(Table()), TestName);

} // namespace
