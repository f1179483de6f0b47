// The console's text in the locale's character set: under EUC-KR, what the
// set cannot show becomes '?', one for each character, and the rest of the
// line still prints.
#include "Console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// UTF-8 text in EUC-KR, by the system's converter.
std::string Euc(const std::string &utf8) {
    const iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(utf8.size() * 2 + 8, '\0');
    char *src = const_cast<char *>(utf8.data());
    char *dst = out.data();
    std::size_t left = utf8.size(), room = out.size();
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(ok ? out.size() - room : 0);
    return out;
}

TEST(ConsoleText, WhatEucKrCannotShowIsOneQuestionMarkAndTheLineGoesOn) {
    ::setenv("LC_ALL", "ko_KR.EUC-KR", 1);
    char program[] = "signpad";
    char *argv[] = {program, nullptr};
    std::vector<std::string> args;
    ASSERT_TRUE(ConsoleArguments(1, argv, args));
    if (Euc("한") != "\xC7\xD1") GTEST_SKIP() << "the locale ko_KR.EUC-KR is not installed";
    struct Case {
        std::string utf8, shown;
    };
    const std::vector<Case> cases{
        {"/tmp/demo-café-pos/SignData", "/tmp/demo-caf?-pos/SignData"},
        {"ERR: 디렉토리 생성실패 [/tmp/demo-café-pos/SignData]\n",
         Euc("ERR: 디렉토리 생성실패 [") + "/tmp/demo-caf?-pos/SignData]\n"},
        {"é", "?"},
        {"ééé 끝", "??? " + Euc("끝")},
        {"서명 😀 완료\n", Euc("서명 ") + "? " + Euc("완료") + "\n"}, // four bytes in UTF-8, one character
        {"初期化 成功", Euc("初期化 成功")},                          // hanja the set has
    };
    for (const Case &c : cases) EXPECT_EQ(ForConsole(c.utf8), c.shown) << c.utf8;
}

TEST(ConsoleText, UnderUtf8TheTextIsAsGiven) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    char program[] = "signpad";
    char *argv[] = {program, nullptr};
    std::vector<std::string> args;
    ASSERT_TRUE(ConsoleArguments(1, argv, args));
    EXPECT_EQ(ForConsole("demo-café-pos 서명 😀"), "demo-café-pos 서명 😀");
}

} // namespace
