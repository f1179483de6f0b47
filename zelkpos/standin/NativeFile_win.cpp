#include "NativeFile.h"

#include <cstdio>
#include <windows.h>

namespace zelkpos_sim {

bool WriteSignatureFile(const std::string &dir, const std::string &bytes) {
    // The directory arrives in the ANSI code page, as the real library gets it.
    const int n = MultiByteToWideChar(CP_ACP, 0, dir.data(), static_cast<int>(dir.size()), nullptr, 0);
    std::wstring path(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, dir.data(), static_cast<int>(dir.size()), path.data(), n);
    path += L"\\\uC11C\uBA85\uC774\uBBF8\uC9C0.bmp"; // 서명이미지.bmp
    std::FILE *file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace zelkpos_sim
