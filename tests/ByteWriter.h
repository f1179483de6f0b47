// Little-endian writers for the file headers the doctor's tests build by hand
// (ELF, PE, NE): every test writes the same bytes the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bytes {

using Bytes = std::vector<unsigned char>;

inline void Put16(Bytes &b, std::size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

inline void Put32(Bytes &b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void PutText(Bytes &b, std::size_t at, const std::string &text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace bytes
