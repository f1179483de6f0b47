// Which build of the vendor's library a till runs: for the file the
// programs took, its size, modification time and SHA-256, and what the file
// says of itself (an ELF library its SONAME, a DLL its version resource).
#pragma once

#include "ElfImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace doctor {

struct LibraryIdentity {
    std::string path;
    bool read = false;
    std::string why; // why it could not be read
    uint64_t size = 0;
    int64_t modified = 0; // seconds since 1970-01-01 UTC
    std::string sha256;
    std::optional<std::string> soname; // an ELF file's DT_SONAME, empty when it has none; nullopt for another kind
    struct Version {
        std::string companyName, productName, fileVersion;
    };
    std::optional<Version> version; // a PE file's version resource; nullopt when it has none
};

// Reads the regular file at `path` (UTF-8; never a device or a pipe).
LibraryIdentity IdentifyLibrary(const std::string &path);

// What IdentifyLibrary makes of a file read through `read`: its digest and
// what it says of itself.
void DescribeLibrary(const ReadAt &read, uint64_t size, LibraryIdentity &identity);

// An ELF file's DT_SONAME; nullopt when the file is no ELF file, empty when
// it names none or its dynamic section cannot be followed.
std::optional<std::string> ElfSoname(const ReadAt &read, uint64_t size);

// "2027-01-04T18:05:24Z"
std::string UtcTime(int64_t seconds);

} // namespace doctor
