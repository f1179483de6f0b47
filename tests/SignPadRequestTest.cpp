#include "LinkFixture.h"

#include "PosRecords.h"
#include "USignPad.h"

#include <climits>
#include <fstream>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

class SignPadRequestTest : public LinkTest {
protected:
    std::string signData_ = "earlier";
};

TEST_F(SignPadRequestTest, KeysPathThenTransactionWithClearedAreas) {
    fake::Script(0, std::string("OK\0", 3));
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData_));
    EXPECT_EQ(signData_, "OK");

    const auto &calls = fake::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].entry, fake::Entry::SetKey);
    EXPECT_EQ(calls[0].keys, (std::array<int32_t, 3>{13, 27, 8}));
    EXPECT_EQ(calls[1].entry, fake::Entry::SetPath);
    // In the system's ANSI code page on Windows: the directory's Korean as
    // code page 949 bytes ("테스트").
#ifdef _WIN32
    EXPECT_NE(calls[1].path.find("signpad-\xC5\xD7\xBD\xBA\xC6\xAE-"), std::string::npos) << calls[1].path;
    EXPECT_EQ(calls[1].path.substr(calls[1].path.size() - 9), "\\SignData");
#else
    EXPECT_EQ(calls[1].path, signDir());
#endif
    EXPECT_EQ(calls[2].entry, fake::Entry::Trans);
    EXPECT_EQ(calls[2].code, 232);
    // "1004", the prompt with the amount, the key legend, in code page 949.
    EXPECT_EQ(ToHex(calls[2].request),
              ToHex(Area(FromHex("31 30 30 34 1C BC AD B8 ED C0 BB C0 D4 B7 C2 C7 CF BC BC BF E4 B1 DD BE D7 3A 20 20 "
                                 "20 20 20 31 30 30 34 BF F8 1C C8 AE C0 CE 3D 5B 45 4E 54 45 52 C5 B0 5D 2C C3 EB BC "
                                 "D2 3D 5B 45 53 43 C5 B0 5D 2C C1 A4 C1 A4 3D 5B 42 41 43 4B C5 B0 5D FF"))));
    EXPECT_EQ(calls[2].replyOnEntry, std::string(2048, '\0'));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SignPadRequestTest, CreatesTheDirectoryOnceAndSendsKeysAndPathEveryTime) {
    EXPECT_EQ(signpad::SignDataDir(), signDir());
    EXPECT_TRUE(signpad::SignPadRequest("1", signData_));
    EXPECT_TRUE(fs::is_directory(Utf8Path(signDir())));
    // A file the library left there survives: the directory is not made anew.
    std::ofstream(Utf8Path(signDir()) / "left-over") << "x";
    EXPECT_TRUE(signpad::SignPadRequest("2", signData_));
    EXPECT_TRUE(fs::exists(Utf8Path(signDir()) / "left-over"));
    EXPECT_EQ(fake::Calls().size(), 6u);
    EXPECT_EQ(fake::Calls()[3].entry, fake::Entry::SetKey);
    EXPECT_EQ(fake::Calls()[4].path, fake::Calls()[1].path);
}

#ifdef _WIN32
// A folder name that code page 949 cannot express (Thai): the library is
// told the directory's short name, which leads to the same folder, and
// never a path with '?' in it.
TEST_F(SignPadRequestTest, PathOutsideTheAnsiCodePageGoesAsItsShortForm) {
    const fs::path thai = Utf8Path(dir_) / Utf8Path("\u0E44\u0E17\u0E22");
    fs::create_directory(thai);
    fs::current_path(thai);
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData_)) << (messages_.empty() ? "" : messages_[0]);
    ASSERT_EQ(fake::Calls().size(), 3u);
    const std::string told = fake::Calls()[1].path;
    EXPECT_EQ(told.find('?'), std::string::npos) << told;
    std::wstring wide(told.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, told.data(), static_cast<int>(told.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    EXPECT_TRUE(fs::equivalent(fs::path(wide), thai / "SignData")) << told;
}
#endif

TEST_F(SignPadRequestTest, PlainFileNamedSignDataStopsBeforeAnyCall) {
    std::ofstream(Utf8Path(signDir())) << "not a directory";
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData_));
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(messages_, std::vector<std::string>{"ERR: 디렉토리 생성실패 [" + signDir() + "]"});
    EXPECT_EQ(signData_, "earlier");
}

#ifndef _WIN32
TEST_F(SignPadRequestTest, UnwritableCurrentDirectoryStopsBeforeAnyCall) {
    // No one may make a directory in /proc, root included.
    ASSERT_EQ(chdir("/proc"), 0);
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData_));
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(messages_, std::vector<std::string>{"ERR: 디렉토리 생성실패 [/proc/SignData]"});
}

TEST_F(SignPadRequestTest, RemovedCurrentDirectoryStopsBeforeAnyCall) {
    ASSERT_EQ(rmdir(dir_.c_str()), 0);
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData_));
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(messages_, std::vector<std::string>{"ERR: 디렉토리 생성실패 [SignData]"});
    EXPECT_FALSE(fs::exists("/SignData"));
}
#endif

struct ResultCase {
    int32_t result;
    const char *message;
};

class SignResultTest : public SignPadRequestTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(SignResultTest, EveryNonZeroResultFailsAndLeavesSignDataAlone) {
    fake::Script(GetParam().result, std::string("should not show\0", 16));
    EXPECT_FALSE(signpad::SignPadRequest("1004", signData_));
    EXPECT_EQ(signData_, "earlier");
    EXPECT_EQ(messages_, std::vector<std::string>{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(Results, SignResultTest,
    ::testing::Values(
        ResultCase{1, "서명이 취소되었습니다!!"},
        ResultCase{2, "서명오류!!\r\n전용선 연결 안됨"},
        ResultCase{7, "서명오류!!\r\nPinPad 입력 및 수표 조회기 Reading Time Out"},
        ResultCase{5, "서명오류!!\r\n기타오류!"},
        ResultCase{16, "서명오류!!\r\n기타오류!"},
        ResultCase{-1, "서명오류!!\r\n기타오류!"},
        ResultCase{INT32_MIN, "서명오류!!\r\n기타오류!"}),
    [](const auto &info) { return ResultName(info.param.result); });

struct ReplyCase {
    const char *name;
    std::string reply;
    std::string signData;
};

class SignReplyTest : public SignPadRequestTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SignReplyTest, SignDataIsTheReplyUpToItsNulDecoded) {
    fake::Script(0, GetParam().reply);
    EXPECT_TRUE(signpad::SignPadRequest("1004", signData_));
    EXPECT_EQ(signData_, GetParam().signData);
    EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(Replies, SignReplyTest,
    ::testing::Values(
        ReplyCase{"Empty", std::string(), ""},
        ReplyCase{"FirstByteNul", std::string("\0tail", 5), ""},
        ReplyCase{"Korean", std::string("\xB1\xDD\xBE\xD7:1004\xBF\xF8\r\nline 2\0rest", 22), "금액:1004원\r\nline 2"},
        ReplyCase{"NoNulFillsArea", std::string(2048, 'S'), std::string(2048, 'S')},
        ReplyCase{"NotText", std::string("\xFE\xFF\x01" "A\0", 5), "\xEF\xBF\xBD\xEF\xBF\xBD\x01" "A"},
        // A whole area of bytes that are never text in code page 949.
        ReplyCase{"AreaOfNonText", std::string(2048, '\xFF'), [] {
                      std::string s;
                      for (int i = 0; i < 2048; ++i) s += "\xEF\xBF\xBD";
                      return s;
                  }()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignPadRequestTest, RefusedAmountsNeverReachTheLibraryOrTheDisk) {
    const std::string refused[] = {"10\x1C" "04", std::string("1\0", 2), "1004\r\n", "\xF0\x9F\x98\x80", std::string(991, '1')};
    for (const std::string &amount : refused) {
        messages_.clear();
        EXPECT_FALSE(signpad::SignPadRequest(amount, signData_)) << ToHex(amount.substr(0, 8));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].rfind("서명오류!!\r\n[요청금액] ", 0), 0u) << messages_[0];
    }
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(signData_, "earlier");
    EXPECT_FALSE(fs::exists(Utf8Path(signDir())));
}

TEST_F(SignPadRequestTest, AmountOf990BytesIsSentWhole) {
    EXPECT_TRUE(signpad::SignPadRequest(std::string(990, '1'), signData_));
    ASSERT_EQ(fake::Calls().size(), 3u);
    const std::string &area = fake::Calls()[2].request;
    EXPECT_EQ(area[2046], '\xFF');
    EXPECT_EQ(area[2047], '\0');
}

} // namespace
