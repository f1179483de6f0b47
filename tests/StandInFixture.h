// What the tests of the stand-in library share: a fresh directory per test,
// the stand-in's settings cleared afterwards, the bitmap read as the
// programs read it, and a pad program written as a script.
#pragma once

#include "LinkFixture.h"

#include "BitmapCheck.h"
#include "PosRecords.h"
#include "USignPad.h"
#include "zelkpos.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/stat.h>
#endif

inline void UnsetEnv(const char *name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// A path (UTF-8) in the environment, as the library reads it: in the ANSI
// code page on Windows.
inline void SetEnvPath(const char *name, const std::string &utf8Path) {
#ifdef _WIN32
    _wputenv_s(Utf8Path(name).wstring().c_str(), Utf8Path(utf8Path).wstring().c_str());
#else
    SetEnv(name, utf8Path.c_str());
#endif
}

inline std::string ReadFile(const std::string &utf8Path) {
    std::ifstream in(Utf8Path(utf8Path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct BmpInfo {
    bool ok = false;
    int32_t width = 0, height = 0;
    int bitsPerPixel = 0;
    int inkedPixels = 0;
};

inline uint32_t Le(const std::string &b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The picture as the window and the console read it, through the one
// bitmap check and decoder; its depth from the header. Ink is a dark pixel.
inline BmpInfo ReadBmp(const std::string &path) {
    BmpInfo info;
    bitmap::BitmapImage image;
    if (!bitmap::CheckBitmapFile(path, &image).Accepted()) return info;
    info.ok = true;
    info.width = image.width;
    info.height = image.height;
    info.bitsPerPixel = static_cast<int>(Le(ReadFile(path), 28, 2));
    for (const uint32_t pixel : image.pixels)
        if (((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < 3 * 0x80) ++info.inkedPixels;
    return info;
}

class StandInTest : public WorkDirTest {
protected:
    void TearDown() override {
        for (const char *name : {"ZELKPOS_PAD", "ZELKPOS_PAD_TIMEOUT", "ZELKPOS_PAD_PROGRAM", "ZELKPOS_SIGN_BITMAP",
                                 "ZELKPOS_DELAY_MS", "ZELKPOS_TRACE", "ZELKPOS_INIT_RESULTS", "ZELKPOS_SIGN_RESULTS"})
            UnsetEnv(name);
        SetEnv("ZELKPOS_PAD", "auto");
        WorkDirTest::TearDown();
    }

    // A signature request straight to the library, with the link's record.
    int32_t SignDirect(const std::string &amount = "1004") {
        fs::create_directories(Utf8Path(signDir()));
        CallPosSetKey(13, 27, 8);
        CallPosSetPath(signDir().c_str());
        const std::string request = Area(signpad::BuildSignRecord(amount).bytes);
        std::string reply(POS_BUF_SIZE, '\0');
        return ZELK_POS_TRANS(POS_SIGN, request.data(), reply.data());
    }

#ifndef _WIN32
    // A pad program: a shell script in the test's directory.
    std::string PadScript(const std::string &name, const std::string &body) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
#endif
};
