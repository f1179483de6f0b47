#include "BinaryFormat.h"
#include "PeImports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes &b, std::size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

void Put32(Bytes &b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutText(Bytes &b, std::size_t at, const std::string &text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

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

TEST(PeImports, ACutFileGivesWhatItHoldsAndNeverReadsPastIt) {
    const Bytes pe = Pe(0x8664, 0x2022);
    for (std::size_t size = 0; size < pe.size(); ++size) {
        const Bytes cut(pe.begin(), pe.begin() + static_cast<std::ptrdiff_t>(size));
        const std::vector<std::string> dlls = doctor::PeImportedDlls(cut.data(), cut.size());
        EXPECT_LE(dlls.size(), 2u) << size;
        if (size < 0x200 + 40) {
            EXPECT_TRUE(dlls.empty()) << size;
        }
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

} // namespace
