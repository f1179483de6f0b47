// The console window's text in pieces, over a recording stand-in for
// WriteConsoleW: each row a text and the lengths of the writes it takes.
#include "ConsoleWrite_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the stand-in was asked to write, one entry a call.
std::vector<std::wstring> writes;
// How much of each call it says it wrote at most (0: all); and the call
// that fails (0: none).
DWORD taken = 0;
std::size_t failing = 0;

BOOL WINAPI Record(HANDLE, const VOID *text, DWORD length, LPDWORD done, LPVOID) {
    writes.emplace_back(static_cast<const wchar_t *>(text), length);
    if (writes.size() == failing) return FALSE;
    *done = taken != 0 && taken < length ? taken : length;
    return TRUE;
}

const std::wstring kSmile = L"\U0001F600"; // a surrogate pair in UTF-16

struct Row {
    const char *name;
    std::wstring text;
    std::vector<std::size_t> lengths; // of the calls, in order
    DWORD taken = 0;
};

void PrintTo(const Row &row, std::ostream *os) {
    *os << row.name;
}

class ConsoleWriteTest : public testing::TestWithParam<Row> {};

TEST_P(ConsoleWriteTest, WritesInPiecesThatKeepEachCharacterWhole) {
    const Row &row = GetParam();
    writes.clear();
    taken = row.taken;
    failing = 0;
    ASSERT_TRUE(WriteConsolePieces(nullptr, row.text, Record));
    std::vector<std::size_t> lengths;
    std::wstring reached;
    for (const std::wstring &piece : writes) {
        lengths.push_back(piece.size());
        EXPECT_LE(piece.size(), kConsolePiece);
        // No write ends inside a character, nor begins inside one.
        if (!piece.empty()) {
            EXPECT_FALSE(IS_HIGH_SURROGATE(piece.back()) && piece.size() < row.text.size()) << lengths.size();
            EXPECT_FALSE(IS_LOW_SURROGATE(piece.front())) << lengths.size();
        }
        reached += piece.substr(0, taken != 0 && taken < piece.size() ? taken : piece.size());
    }
    EXPECT_EQ(lengths, row.lengths);
    EXPECT_TRUE(reached == row.text) << "the text reached the console whole, in order";
}

INSTANTIATE_TEST_SUITE_P(Texts, ConsoleWriteTest, testing::Values(
    Row{"Empty", L"", {}},
    Row{"Short", L"초기화 성공\r\n", {8}},
    Row{"ExactlyOnePiece", std::wstring(8192, L'a'), {8192}},
    // 8 Mi characters a write is more than Windows 7's console takes.
    Row{"LongTextInPiecesOfAtMost8192", std::wstring(20000, L'a'), {8192, 8192, 3616}},
    // The pair would straddle the boundary: the first piece stops before it.
    Row{"PairAtTheBoundaryGoesWhole", std::wstring(8191, L'a') + kSmile + L"b", {8191, 3}},
    Row{"PairJustBeforeTheBoundary", std::wstring(8190, L'a') + kSmile + L"b", {8192, 1}},
    Row{"PairAsTheLastCharacter", std::wstring(8191, L'a') + kSmile, {8191, 2}},
    // A console that takes less than it is given: the next write goes on
    // from where it stopped.
    Row{"ShortWritesGoOn", std::wstring(10, L'a'), {10, 6, 2}, 4}));

TEST(ConsoleWrite, AFailedWriteStopsAndSaysSo) {
    writes.clear();
    taken = 0;
    failing = 2;
    EXPECT_FALSE(WriteConsolePieces(nullptr, std::wstring(20000, L'a'), Record));
    EXPECT_EQ(writes.size(), 2u) << "nothing after the write that failed";
}

} // namespace
