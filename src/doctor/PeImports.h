// What a Windows library's tables say: the DLLs it imports (when the loader
// says only that "a module" was not found, these are the modules) and the
// names it exports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace doctor {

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

} // namespace doctor
