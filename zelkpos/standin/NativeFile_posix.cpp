#include "NativeFile.h"

#include <cstdio>

namespace zelkpos_sim {

bool WriteSignatureFile(const std::string &dir, const std::string &bytes) {
    const std::string path = dir + "/서명이미지.bmp";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace zelkpos_sim
