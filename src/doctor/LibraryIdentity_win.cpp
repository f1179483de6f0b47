#include "LibraryIdentity.h"

#include "PeImports.h"
#include "WideText.h"

#include <vector>

namespace doctor {

LibraryIdentity IdentifyLibrary(const std::string &path) {
    LibraryIdentity identity;
    identity.path = path;
    // Shared for reading and writing: another program holding the DLL open
    // does not keep the doctor out, nor the doctor it.
    const HANDLE file = CreateFileW(signpad::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        identity.why = signpad::SystemErrorText(GetLastError());
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        identity.why = "보통 파일이 아닙니다";
        CloseHandle(file);
        return identity;
    }
    // FILETIME counts 100 ns from 1601.
    const uint64_t ticks = uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
    identity.modified = static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
    const uint64_t size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    const ReadAt read = [file](uint64_t offset, unsigned char *data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset + done);
            at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(size - done > (1u << 20) ? (1u << 20) : size - done);
            if (!ReadFile(file, data + done, want, &got, &at) || got == 0) break;
            done += got;
        }
        return done;
    };
    DescribeLibrary(read, size, identity);
    identity.read = true;
    // A DLL's own account of its build, from its version resource.
    if (!identity.soname && size <= (256u << 20)) {
        std::vector<unsigned char> data(static_cast<std::size_t>(size));
        data.resize(read(0, data.data(), data.size()));
        PeVersionStrings strings;
        const auto utf8 = [](const std::u16string &text) {
            return signpad::Narrow(CP_UTF8, std::wstring(text.begin(), text.end()));
        };
        if (PeVersion(data.data(), data.size(), strings))
            identity.version = LibraryIdentity::Version{utf8(strings.companyName), utf8(strings.productName), utf8(strings.fileVersion)};
    }
    CloseHandle(file);
    return identity;
}

} // namespace doctor
