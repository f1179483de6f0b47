// What the system's loader reads of an ELF file before it maps one: the
// header and the program headers, judged as glibc's loader judges them, and
// what it does not check: that every loadable segment lies inside the file.
// Also the search paths an executable names in its dynamic section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace doctor {

// Reads up to `size` bytes at `offset`; returns how many it read (fewer at
// the end of the file or on an error).
using ReadAt = std::function<std::size_t(uint64_t offset, unsigned char *data, std::size_t size)>;

// The loader's own kind of file: ELF class, byte order and machine.
struct ElfHost {
    int bits = 64;
    bool little = true;
    unsigned machine = 0;
};

struct ElfJudgement {
    enum class Answer {
        Takes,   // the loader maps this file: the search ends here
        Skips,   // another class or machine: the loader looks further
        Refuses, // a header the loader rejects: the search ends with an error
    };
    Answer answer = Answer::Refuses;
    std::string why;      // for Skips and Refuses
    std::string cutShort; // set when the file ends before what its headers describe
};

// Judges a file of `fileSize` bytes read through `read`.
ElfJudgement JudgeElf(const ReadAt &read, uint64_t fileSize, const ElfHost &host);

// The search paths and flags of an executable's dynamic section.
struct ElfDynamic {
    std::optional<std::string> rpath;
    std::optional<std::string> runpath;
    bool noDefaultLibraries = false; // DF_1_NODEFLIB
};

// Reads them from an executable of the host's kind; empty when it has none
// or its headers cannot be followed.
ElfDynamic ReadElfDynamic(const ReadAt &read, uint64_t fileSize, const ElfHost &host);

} // namespace doctor
