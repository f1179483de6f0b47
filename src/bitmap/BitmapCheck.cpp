#include "BitmapCheck.h"

#include "BitmapFile.h"

#include <algorithm>

namespace bitmap {
namespace {

BitmapVerdict Refuse(BitmapFault fault, std::string reason) {
    BitmapVerdict verdict;
    verdict.fault = fault;
    verdict.reason = std::move(reason);
    return verdict;
}

// reason says what the program tried; the system's words say why it failed.
BitmapVerdict SystemFault(const BitmapFile &file, const char *reason) {
    BitmapVerdict verdict = Refuse(BitmapFault::Unreadable, reason);
    verdict.systemError = file.Error();
    verdict.systemText = file.ErrorText();
    return verdict;
}

const char kCannotOpen[] = "파일을 열 수 없습니다";
const char kCannotRead[] = "파일을 읽을 수 없습니다";

BitmapVerdict CutWhileRead(std::int64_t got, std::int64_t wanted) {
    return Refuse(BitmapFault::Truncated, TruncatedReason(got, wanted));
}

// Reads the file on until bytes holds `until` bytes or the file ends; false
// on a read error.
bool ReadUntil(BitmapFile &file, std::string &bytes, std::int64_t until) {
    const auto had = static_cast<std::int64_t>(bytes.size());
    if (until <= had) return true;
    bytes.resize(static_cast<std::size_t>(until));
    const std::int64_t got = file.Read(bytes.data() + had, until - had);
    if (got < 0) return false;
    bytes.resize(static_cast<std::size_t>(had + got));
    return true;
}

} // namespace

BitmapVerdict CheckBitmapFile(const std::string &path, BitmapImage *image) {
    BitmapFile file;
    switch (file.Open(path)) {
    case BitmapFile::Status::Ok:
        break;
    case BitmapFile::Status::OpenFailed:
        return SystemFault(file, kCannotOpen);
    case BitmapFile::Status::NotRegularFile:
        return Refuse(BitmapFault::Unreadable, "일반 파일이 아닙니다");
    }

    std::string bytes;
    const std::int64_t head = std::min<std::int64_t>(file.Size(), kBitmapHeadBytes);
    if (!ReadUntil(file, bytes, head)) return SystemFault(file, kCannotRead);
    if (static_cast<std::int64_t>(bytes.size()) < head) return CutWhileRead(static_cast<std::int64_t>(bytes.size()), file.Size());
    const BitmapLayout layout =
        ReadBitmapLayout(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), file.Size());
    if (layout.fault != BitmapFault::None) return Refuse(layout.fault, layout.reason);

    // Read to the pixels' end whoever asks, so that a read error or a file
    // cut meanwhile gives every front end the same verdict. An uncompressed
    // picture's length is known from its headers; a compressed one's only
    // from its stream, which the file's size bounds, and what the headers
    // describe (a colour profile after the stream is not read).
    const std::int64_t end =
        layout.runLength ? std::min(file.Size(), layout.pixelOffset + layout.pixelBytesAtMost + kBitmapMaxTrailingBytes)
                         : layout.pixelOffset + layout.pixelBytes;
    if (!ReadUntil(file, bytes, end)) return SystemFault(file, kCannotRead);
    if (static_cast<std::int64_t>(bytes.size()) < end) return CutWhileRead(static_cast<std::int64_t>(bytes.size()), end);
    bytes.resize(static_cast<std::size_t>(end)); // a small file: the headers' read took it all
    const PixelStream pixels =
        ReadBitmapPixels(layout, reinterpret_cast<const unsigned char *>(bytes.data()), end, image);
    if (pixels.fault != BitmapFault::None) return Refuse(pixels.fault, pixels.reason);

    BitmapVerdict verdict;
    verdict.width = layout.width;
    verdict.height = layout.height;
    return verdict;
}

std::string RefusalText(const BitmapVerdict &verdict) {
    return RefusalText(verdict, verdict.systemText);
}

std::string RefusalText(const BitmapVerdict &verdict, const std::string &systemWords) {
    if (verdict.systemError == 0 || systemWords.empty()) return verdict.reason;
    return verdict.reason + ": " + systemWords;
}

} // namespace bitmap
