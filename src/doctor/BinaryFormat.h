// What kind of file a library candidate is, from its first bytes: ELF or PE,
// word size and machine. Nothing else of the file is read.
#pragma once

#include <cstddef>
#include <string>

namespace doctor {

struct BinaryFormat {
    enum class Kind { Unknown, Elf, Pe };
    Kind kind = Kind::Unknown;
    int bits = 0;          // ELF class: 32 or 64; PE: from the machine
    unsigned machine = 0;  // ELF e_machine or PE Machine
    bool little = true;    // byte order
    bool library = false;  // ELF shared object / PE DLL
    std::string architecture; // "ELF 64비트 x86-64", "PE x86"
    std::string text;         // the architecture and the kind of file, or why it is neither

    // Same format, word size and machine: the loader would take one for the other.
    bool sameArchitecture(const BinaryFormat &other) const {
        return kind != Kind::Unknown && kind == other.kind && bits == other.bits && machine == other.machine;
    }
};

// Bytes to read from the start of a file; enough for the ELF header and for
// the PE header of any ordinary DLL.
inline constexpr std::size_t kFormatProbeSize = 4096;

// Classifies the first `size` bytes of a file.
BinaryFormat ClassifyBinary(const unsigned char *data, std::size_t size);

// Reads the start of a regular file (never a device or a pipe) at a UTF-8
// path and classifies it; false with the reason in `why` when it cannot.
bool ReadBinaryFormat(const std::string &path, BinaryFormat &format, std::string &why);

} // namespace doctor
