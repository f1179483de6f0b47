// What the system's loader reads of an ELF file before it maps one: the
// header and the program headers, judged as glibc's loader judges them, and
// what it does not check: that every loadable segment lies inside the file.
// Also what kind of thing a library's exported symbol is.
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

// What a library's dynamic symbol of a name is, whatever its version: a
// function (STT_FUNC, STT_GNU_IFUNC) the programs can call, or something
// else they would jump into (data, a TLS variable, an untyped symbol).
enum class ElfSymbolKind { Absent, Function, Data, Other };

// Reads it from the section headers' dynamic symbol table; Absent when the
// file has none or it cannot be followed. Only defined symbols count.
ElfSymbolKind ReadElfSymbolKind(const ReadAt &read, uint64_t fileSize, const ElfHost &host, const std::string &name);

} // namespace doctor
