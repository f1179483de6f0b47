#include "BinaryFormat.h"

#include "PeImports.h"

#include <cstdint>

namespace doctor {
namespace {

uint16_t Read16(const unsigned char *p, bool little) {
    return little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[1] | p[0] << 8);
}


std::string ElfMachineName(unsigned machine) {
    switch (machine) {
    case 3: return "i386";
    case 62: return "x86-64";
    case 40: return "ARM";
    case 183: return "AArch64";
    case 243: return "RISC-V";
    default: return "기계 " + std::to_string(machine);
    }
}

std::string PeMachineName(unsigned machine) {
    switch (machine) {
    case 0x14C: return "x86";
    case 0x8664: return "x64";
    case 0xAA64: return "ARM64";
    case 0x1C4: return "ARM";
    default: return "기계 " + std::to_string(machine);
    }
}

BinaryFormat Elf(const unsigned char *data, std::size_t size) {
    BinaryFormat format;
    constexpr std::size_t kIdent = 16;
    if (size < kIdent + 4 || (data[4] != 1 && data[4] != 2) || (data[5] != 1 && data[5] != 2)) {
        format.text = "ELF 헤더가 잘렸거나 깨졌습니다";
        return format;
    }
    format.kind = BinaryFormat::Kind::Elf;
    format.bits = data[4] == 1 ? 32 : 64;
    const bool little = data[5] == 1;
    format.little = little;
    const uint16_t type = Read16(data + kIdent, little);
    format.machine = Read16(data + kIdent + 2, little);
    format.library = type == 3; // ET_DYN
    format.architecture = "ELF " + std::to_string(format.bits) + "비트 " + ElfMachineName(format.machine);
    format.text = format.architecture + (format.library ? " 공유 라이브러리" : type == 2 ? " 실행 파일" : " (공유 라이브러리 아님)");
    return format;
}

BinaryFormat Pe(const unsigned char *data, std::size_t size) {
    BinaryFormat format;
    PeHeaders headers;
    switch (ReadPeHeaders(data, size, headers)) {
    case PeStart::NotMz: break;
    case PeStart::MzOnly:
        format.text = size < 0x40 ? "MZ 헤더가 잘렸습니다" : "PE 헤더가 없습니다 (DOS 프로그램이거나 깨진 파일)";
        return format;
    case PeStart::Ne: format.text = "16비트 Windows 파일입니다 (NE)"; return format;
    case PeStart::Pe: break;
    }
    format.kind = BinaryFormat::Kind::Pe;
    format.machine = headers.machine;
    format.bits = format.machine == 0x8664 || format.machine == 0xAA64 ? 64 : 32;
    format.library = headers.dll();
    format.architecture = "PE " + PeMachineName(format.machine);
    format.text = format.architecture + (format.library ? " DLL" : " (DLL 아님)");
    return format;
}

} // namespace

BinaryFormat ClassifyBinary(const unsigned char *data, std::size_t size) {
    if (size >= 4 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F') return Elf(data, size);
    if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return Pe(data, size);
    BinaryFormat format;
    format.text = size == 0 ? "빈 파일입니다" : "라이브러리 파일이 아닙니다 (ELF도 PE도 아님)";
    return format;
}

} // namespace doctor

#include "Files.h"

namespace doctor {

bool ReadBinaryFormat(const std::string &path, BinaryFormat &format, std::string &why) {
    unsigned char data[kFormatProbeSize];
    std::size_t got = 0;
    if (!ReadStart(path, data, sizeof data, got, why)) return false;
    format = ClassifyBinary(data, got);
    return true;
}

} // namespace doctor
