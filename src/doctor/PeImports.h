// What a Windows library's headers and tables say: its machine and kind,
// whether it is a .NET assembly, the DLLs it imports (when the loader says
// only that "a module" was not found, these are the modules) and the names
// it exports. Every reader of a PE file's headers goes through
// ReadPeHeaders, and every offset is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace doctor {

struct PeSection {
    uint32_t address = 0, extent = 0, offset = 0;
    uint32_t characteristics = 0;
};

// A PE file's headers, as far as the bytes hold them.
struct PeHeaders {
    uint16_t machine = 0;
    uint16_t characteristics = 0; // the file header's: IMAGE_FILE_DLL is 0x2000
    uint16_t magic = 0;           // 0x10B PE32, 0x20B PE32+, else none the loader maps
    bool optionalWhole = false;   // the optional header and the section table are inside the bytes
    std::size_t directories = 0;  // the data directories' start
    uint32_t directoryCount = 0;
    std::size_t optionalEnd = 0;  // where the optional header, and so its directories, end
    std::vector<PeSection> sections;

    bool dll() const { return (characteristics & 0x2000) != 0; }
};

// What the first bytes of a file are, as far as a PE reader cares.
enum class PeStart {
    NotMz,    // no "MZ": not a program of any kind (text, empty, ELF ...)
    MzOnly,   // "MZ" and nothing after it that names a newer header (a DOS program, or cut)
    Ne,       // a 16-bit Windows program or DLL ("NE")
    Pe,       // "PE\0\0": the headers are read
};

// Reads the headers; `headers` holds what was found when the result is Pe.
PeStart ReadPeHeaders(const unsigned char *data, std::size_t size, PeHeaders &headers);

// A .NET assembly's CLR header flags (COMIMAGE_FLAGS_*), or false when the
// file has no CLR header inside the bytes.
bool PeClrFlags(const unsigned char *data, std::size_t size, const PeHeaders &headers, uint32_t &flags);

// The imported DLL names in a PE file's bytes; empty when the bytes are not
// a PE file or its import table lies outside them. Every offset is checked.
std::vector<std::string> PeImportedDlls(const unsigned char *data, std::size_t size);

// A name a PE file exports: where its address lies, or the DLL and name it
// is forwarded to ("OTHER.Name"), which the loader must find in its turn.
struct PeExport {
    std::string name;
    bool executable = false; // the address lies inside a section the loader maps executable
    std::string forwarder;   // empty unless forwarded
};

// The exported names in a PE file's bytes, in the table's order; empty when
// the bytes are not a PE file or its export table lies outside them.
std::vector<PeExport> PeExports(const unsigned char *data, std::size_t size);

// The strings of a PE file's version resource (the first language's
// StringFileInfo table), as UTF-16 as the file holds them; false when it
// has none inside the bytes.
struct PeVersionStrings {
    std::u16string companyName, productName, fileVersion;
};
bool PeVersion(const unsigned char *data, std::size_t size, PeVersionStrings &strings);

} // namespace doctor
