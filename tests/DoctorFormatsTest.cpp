#include "ByteWriter.h"
#include "BinaryFormat.h"
#include "ElfImage.h"
#include "PeImports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bytes::Bytes;

using bytes::Put16;
using bytes::Put32;
using bytes::PutText;

Bytes Elf(unsigned char elfClass, uint16_t type, uint16_t machine) {
    Bytes b(64, 0);
    PutText(b, 0, "\x7F" "ELF");
    b[4] = elfClass;
    b[5] = 1; // little-endian
    Put16(b, 16, type);
    Put16(b, 18, machine);
    return b;
}

// A PE32+ file with one section holding its import table: KERNEL32.dll and
// signpad-missing.dll.
Bytes Pe(uint16_t machine, uint16_t characteristics) {
    Bytes b(0x400, 0);
    PutText(b, 0, "MZ");
    Put32(b, 0x3C, 0x40);
    PutText(b, 0x40, std::string("PE\0\0", 4));
    Put16(b, 0x44, machine);
    Put16(b, 0x46, 1);     // sections
    Put16(b, 0x54, 0xF0);  // optional header's size
    Put16(b, 0x56, characteristics);
    Put16(b, 0x58, 0x20B); // PE32+
    Put32(b, 0x58 + 108, 16);
    Put32(b, 0x58 + 120, 0x1000); // import table's address
    Put32(b, 0x58 + 124, 60);
    const std::size_t section = 0x58 + 0xF0;
    Put32(b, section + 8, 0x200);
    Put32(b, section + 12, 0x1000);
    Put32(b, section + 16, 0x200);
    Put32(b, section + 20, 0x200);
    Put32(b, 0x200 + 12, 0x1100);
    Put32(b, 0x200 + 20 + 12, 0x1110);
    PutText(b, 0x300, "KERNEL32.dll");
    PutText(b, 0x310, "signpad-missing.dll");
    return b;
}

struct FormatCase {
    const char *name;
    Bytes bytes;
    const char *text;
    bool library;
};

class BinaryFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BinaryFormatTest, NamesFormatArchitectureAndKind) {
    const doctor::BinaryFormat f = doctor::ClassifyBinary(GetParam().bytes.data(), GetParam().bytes.size());
    EXPECT_EQ(f.text, GetParam().text);
    EXPECT_EQ(f.library, GetParam().library);
}

INSTANTIATE_TEST_SUITE_P(Files, BinaryFormatTest,
    ::testing::Values(
        FormatCase{"Elf64Library", Elf(2, 3, 62), "ELF 64비트 x86-64 공유 라이브러리", true},
        FormatCase{"Elf32Library", Elf(1, 3, 3), "ELF 32비트 i386 공유 라이브러리", true},
        FormatCase{"ElfExecutable", Elf(2, 2, 62), "ELF 64비트 x86-64 실행 파일", false},
        FormatCase{"ElfArm64", Elf(2, 3, 183), "ELF 64비트 AArch64 공유 라이브러리", true},
        FormatCase{"ElfBadClass", Elf(9, 3, 62), "ELF 헤더가 잘렸거나 깨졌습니다", false},
        FormatCase{"ElfCut", Bytes{0x7F, 'E', 'L', 'F', 2}, "ELF 헤더가 잘렸거나 깨졌습니다", false},
        FormatCase{"PeX64Dll", Pe(0x8664, 0x2022), "PE x64 DLL", true},
        FormatCase{"PeX86Dll", Pe(0x14C, 0x2102), "PE x86 DLL", true},
        FormatCase{"PeExe", Pe(0x8664, 0x0022), "PE x64 (DLL 아님)", false},
        FormatCase{"MzWithoutPe", [] { Bytes b = Pe(0x8664, 0x2022); Put32(b, 0x3C, 0xFFFFFFF0); return b; }(),
                   "PE 헤더가 없습니다 (DOS 프로그램이거나 깨진 파일)", false},
        FormatCase{"Text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'}, "라이브러리 파일이 아닙니다 (ELF도 PE도 아님)", false},
        FormatCase{"Empty", Bytes{}, "빈 파일입니다", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PeImports, NamesEveryImportedDll) {
    const Bytes pe = Pe(0x8664, 0x2022);
    EXPECT_EQ(doctor::PeImportedDlls(pe.data(), pe.size()),
              (std::vector<std::string>{"KERNEL32.dll", "signpad-missing.dll"}));
}

// A cut file gives each name that it still holds whole, up to its closing
// NUL, and no part of one: "KERNEL32.dll" ends at 0x30C, "signpad-missing.dll"
// at 0x323.
TEST(PeImports, ACutFileGivesWhatItHoldsAndNeverReadsPastIt) {
    const Bytes pe = Pe(0x8664, 0x2022);
    for (std::size_t size = 0; size < pe.size(); ++size) {
        const Bytes cut(pe.begin(), pe.begin() + static_cast<std::ptrdiff_t>(size));
        std::vector<std::string> expected;
        if (size > 0x30C) expected.push_back("KERNEL32.dll");
        if (size > 0x323) expected.push_back("signpad-missing.dll");
        ASSERT_EQ(doctor::PeImportedDlls(cut.data(), cut.size()), expected) << size;
    }
}

TEST(PeImports, HostileOffsetsAreRefused) {
    Bytes pe = Pe(0x8664, 0x2022);
    Put32(pe, 0x58 + 0xF0 + 20, 0xFFFFFF00); // the section's bytes far past the end
    EXPECT_TRUE(doctor::PeImportedDlls(pe.data(), pe.size()).empty());
    pe = Pe(0x8664, 0x2022);
    Put32(pe, 0x200 + 12, 0x7FFFFFFF); // a name outside every section
    EXPECT_EQ(doctor::PeImportedDlls(pe.data(), pe.size()), std::vector<std::string>{"signpad-missing.dll"});
    pe = Pe(0x8664, 0x2022);
    Put16(pe, 0x54, 0xFFFF); // an optional header larger than the file
    EXPECT_TRUE(doctor::PeImportedDlls(pe.data(), pe.size()).empty());
}

// An ELF library as the loader reads it: header, program headers, and the
// bytes they describe. Fields are written in the file's own byte order.
struct ElfFile {
    bool is64 = true;
    bool little = true;
    uint16_t machine = 62;
    Bytes bytes;

    void put(std::size_t at, uint64_t v, std::size_t n) {
        if (bytes.size() < at + n) bytes.resize(at + n, 0);
        for (std::size_t i = 0; i < n; ++i) bytes[at + (little ? i : n - 1 - i)] = static_cast<unsigned char>(v >> (8 * i));
    }
    std::size_t header() const { return is64 ? 64 : 52; }
    std::size_t phentsize() const { return is64 ? 56 : 32; }
    // Program header i: type, offset, address, size in the file.
    void segment(std::size_t i, uint32_t type, uint64_t offset, uint64_t vaddr, uint64_t filesz) {
        const std::size_t at = header() + i * phentsize();
        put(at, type, 4);
        if (is64) {
            put(at + 8, offset, 8);
            put(at + 16, vaddr, 8);
            put(at + 32, filesz, 8);
        } else {
            put(at + 4, offset, 4);
            put(at + 8, vaddr, 4);
            put(at + 16, filesz, 4);
        }
    }
    void phnum(uint16_t n) { put(is64 ? 56 : 44, n, 2); }
    void phoff(uint64_t at) { put(is64 ? 32 : 28, at, is64 ? 8 : 4); }

    // A shared library of `size` bytes with two loadable segments that
    // cover it and a note.
    static ElfFile Library(bool is64, bool little, std::size_t size = 0x3000) {
        ElfFile f;
        f.is64 = is64;
        f.little = little;
        f.bytes.assign(size, 0);
        std::memcpy(f.bytes.data(), "\x7F" "ELF", 4);
        f.bytes[4] = is64 ? 2 : 1;
        f.bytes[5] = little ? 1 : 2;
        f.bytes[6] = 1;
        f.put(16, 3, 2); // ET_DYN
        f.put(18, f.machine, 2);
        f.put(20, 1, 4);
        f.phoff(f.header());
        f.put(is64 ? 54 : 42, f.phentsize(), 2);
        f.phnum(3);
        f.segment(0, 1, 0, 0, 0x1000);
        f.segment(1, 1, 0x1000, 0x11000, size - 0x1000);
        f.segment(2, 4, 0x200, 0x200, 0x20); // PT_NOTE
        return f;
    }
};

doctor::ReadAt Reader(const Bytes &bytes) {
    return [&bytes](uint64_t offset, unsigned char *data, std::size_t size) -> std::size_t {
        if (offset >= bytes.size()) return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(data, bytes.data() + offset, n);
        return n;
    };
}

using Answer = doctor::ElfJudgement::Answer;
constexpr doctor::ElfHost kHost64{64, true, 62};

struct JudgeCase {
    const char *name;
    ElfFile file;
    doctor::ElfHost host;
    Answer answer;
    const char *cutShort; // how the reason begins; empty when whole
};

class ElfJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(ElfJudgeTest, AnswersAsTheLoaderAndFindsWhatIsCutShort) {
    const JudgeCase &c = GetParam();
    const doctor::ElfJudgement j = doctor::JudgeElf(Reader(c.file.bytes), c.file.bytes.size(), c.host);
    EXPECT_EQ(j.answer, c.answer) << j.why;
    EXPECT_EQ(j.cutShort.rfind(c.cutShort, 0), 0u) << j.cutShort;
    EXPECT_EQ(j.cutShort.empty(), std::string(c.cutShort).empty()) << j.cutShort;
}

ElfFile Edited(ElfFile f, const std::function<void(ElfFile &)> &edit) {
    edit(f);
    return f;
}

ElfFile Cut(ElfFile f, std::size_t size) {
    f.bytes.resize(size);
    return f;
}

constexpr char kSegment[] = "잘린 파일입니다: 적재 세그먼트가 파일 끝을 넘어갑니다";
constexpr char kTable[] = "잘린 파일입니다: 프로그램 헤더가 파일 끝";

INSTANTIATE_TEST_SUITE_P(Files, ElfJudgeTest,
    ::testing::Values(
        JudgeCase{"Whole", ElfFile::Library(true, true), kHost64, Answer::Takes, ""},
        JudgeCase{"CutInASegment", Cut(ElfFile::Library(true, true), 0x2000), kHost64, Answer::Takes, kSegment},
        JudgeCase{"CutInTheFirstPage", Cut(ElfFile::Library(true, true), 0x400), kHost64, Answer::Takes, kSegment},
        JudgeCase{"CutInTheProgramHeaders", Cut(ElfFile::Library(true, true), 100), kHost64, Answer::Refuses, kTable},
        JudgeCase{"CutInTheHeader", Cut(ElfFile::Library(true, true), 40), kHost64, Answer::Refuses,
                  "잘린 파일입니다: ELF 헤더 도중에 끝납니다"},
        JudgeCase{"ANoteMayEndAnywhere",
                  Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.segment(2, 4, 0x2F00, 0, 0x1000); }), kHost64,
                  Answer::Takes, ""},
        JudgeCase{"SegmentOffsetOverflows",
                  Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.segment(1, 1, UINT64_MAX - 8, 0, 0x100); }),
                  kHost64, Answer::Takes, kSegment},
        JudgeCase{"TableOffsetOverflows",
                  Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.phoff(UINT64_MAX - 8); }), kHost64,
                  Answer::Refuses, kTable},
        JudgeCase{"MostProgramHeadersPastTheEnd",
                  Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.phnum(0xFFFF); }), kHost64, Answer::Refuses,
                  kTable},
        JudgeCase{"OtherClass", ElfFile::Library(false, true), kHost64, Answer::Skips, ""},
        JudgeCase{"OtherMachine", Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.put(18, 183, 2); }),
                  kHost64, Answer::Skips, ""},
        JudgeCase{"OtherByteOrder", ElfFile::Library(true, false), kHost64, Answer::Refuses, ""},
        JudgeCase{"BigEndianHost", ElfFile::Library(true, false), doctor::ElfHost{64, false, 62}, Answer::Takes, ""},
        JudgeCase{"BigEndianHostCut", Cut(ElfFile::Library(true, false), 0x2000), doctor::ElfHost{64, false, 62},
                  Answer::Takes, kSegment},
        JudgeCase{"Host32", ElfFile::Library(false, true), doctor::ElfHost{32, true, 62}, Answer::Takes, ""},
        JudgeCase{"Host32Cut", Cut(ElfFile::Library(false, true), 0x1800), doctor::ElfHost{32, true, 62},
                  Answer::Takes, kSegment},
        JudgeCase{"Relocatable", Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.put(16, 1, 2); }), kHost64,
                  Answer::Refuses, ""},
        JudgeCase{"OtherProgramHeaderSize",
                  Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.put(54, 64, 2); }), kHost64,
                  Answer::Refuses, ""},
        JudgeCase{"NonzeroPadding", Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.bytes[12] = 1; }),
                  kHost64, Answer::Refuses, ""},
        JudgeCase{"NotElf", Edited(ElfFile::Library(true, true), [](ElfFile &f) { f.bytes[1] = 'X'; }), kHost64,
                  Answer::Refuses, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Every cut of a library, judged by where it ends: inside the header or the
// program headers the loader refuses it; past them it takes the file and
// dies on a segment that the file no longer holds. Shorter than the magic
// bytes, nothing says that it was an ELF file.
TEST(ElfJudge, EveryCutOfALibraryIsFoundAndNeverReadPast) {
    const ElfFile whole = ElfFile::Library(true, true);
    const std::size_t headers = 64, table = 64 + 3 * 56;
    for (std::size_t size = 0; size < whole.bytes.size(); ++size) {
        const Bytes cut(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const doctor::ElfJudgement j = doctor::JudgeElf(Reader(cut), cut.size(), kHost64);
        const Answer answer = size < table ? Answer::Refuses : Answer::Takes;
        const std::string reason = size < 4         ? ""
                                   : size < headers ? "잘린 파일입니다: ELF 헤더 도중에 끝납니다"
                                   : size < table ? kTable
                                                  : kSegment;
        ASSERT_EQ(j.answer, answer) << size << ": " << j.why;
        ASSERT_EQ(j.cutShort.rfind(reason, 0), 0u) << size << ": " << j.cutShort;
        ASSERT_EQ(j.cutShort.empty(), reason.empty()) << size << ": " << j.cutShort;
        if (size < headers) {
            ASSERT_EQ(j.why, "ELF 헤더보다 짧습니다 (" + std::to_string(size) + "바이트)") << size;
        }
    }
}

// A library's section headers with a dynamic symbol table: a function, an
// indirect function, data, an untyped symbol and an undefined reference.
Bytes WithSymbols() {
    Bytes b(0x400, 0);
    PutText(b, 0, "\x7F" "ELF");
    b[4] = 2;
    b[5] = 1;
    Put16(b, 16, 3);
    Put16(b, 18, 62);
    Put32(b, 40, 0x100); // e_shoff
    Put16(b, 58, 64);    // e_shentsize
    Put16(b, 60, 3);     // e_shnum
    const std::string strings = std::string("\0ZELK_POS_TRANS\0CallPosSetKey\0CallPosSetPath\0Ifunc\0Untyped\0", 59);
    PutText(b, 0x300, strings);
    // [1] .dynsym at 0x200, 6 entries, strings in [2]
    Put32(b, 0x140 + 4, 11);
    Put32(b, 0x140 + 24, 0x200);
    Put32(b, 0x140 + 32, 6 * 24);
    Put32(b, 0x140 + 40, 2);
    Put32(b, 0x140 + 56, 24);
    // [2] .dynstr at 0x300
    Put32(b, 0x180 + 4, 3);
    Put32(b, 0x180 + 24, 0x300);
    Put32(b, 0x180 + 32, static_cast<uint32_t>(strings.size()));
    const auto symbol = [&b](int n, uint32_t name, unsigned char type, uint16_t section) {
        Put32(b, 0x200 + n * 24, name);
        b[0x200 + n * 24 + 4] = static_cast<unsigned char>(0x10 | type); // STB_GLOBAL
        Put16(b, 0x200 + n * 24 + 6, section);
    };
    symbol(1, 1, 2, 9);   // ZELK_POS_TRANS: STT_FUNC
    symbol(2, 16, 1, 9);  // CallPosSetKey: STT_OBJECT
    symbol(3, 30, 2, 0);  // CallPosSetPath: undefined here
    symbol(4, 45, 10, 9); // Ifunc: STT_GNU_IFUNC
    symbol(5, 51, 0, 9);  // Untyped: STT_NOTYPE
    return b;
}

TEST(ElfSymbols, OnlyFunctionsAreFunctions) {
    const Bytes b = WithSymbols();
    const auto kind = [&b](const std::string &name, std::size_t size) {
        return doctor::ReadElfSymbolKind(Reader(b), size, kHost64, name);
    };
    using K = doctor::ElfSymbolKind;
    EXPECT_EQ(kind("ZELK_POS_TRANS", b.size()), K::Function);
    EXPECT_EQ(kind("Ifunc", b.size()), K::Function);
    EXPECT_EQ(kind("CallPosSetKey", b.size()), K::Data);
    EXPECT_EQ(kind("Untyped", b.size()), K::Other);
    EXPECT_EQ(kind("CallPosSetPath", b.size()), K::Absent);
    EXPECT_EQ(kind("ZELK_POS", b.size()), K::Absent);       // a prefix is not the name
    EXPECT_EQ(kind("ZELK_POS_TRANSX", b.size()), K::Absent);
    EXPECT_EQ(kind("ZELK_POS_TRANS", 0x200), K::Absent);    // tables past the end of the file
    EXPECT_EQ(doctor::ReadElfSymbolKind(Reader(b), b.size(), {32, true, 3}, "ZELK_POS_TRANS"), K::Absent);
}

} // namespace
