// The DLLs a Windows library imports, read from its import table: when the
// loader says only that "a module" was not found, these are the modules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace doctor {

// The imported DLL names in a PE file's bytes; empty when the bytes are not
// a PE file or its import table lies outside them. Every offset is checked.
std::vector<std::string> PeImportedDlls(const unsigned char *data, std::size_t size);

} // namespace doctor
