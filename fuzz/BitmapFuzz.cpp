// Any bytes as the signature bitmap's file: the check never reads outside
// them, and what it accepts is within every bound and inside the file.
#include "BitmapFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto fileSize = static_cast<std::int64_t>(size);
    const signpad::BitmapLayout layout =
        signpad::ReadBitmapLayout(data, std::min(size, signpad::kBitmapHeadBytes), fileSize);
    if (layout.fault != signpad::BitmapFault::None) {
        Check(!layout.reason.empty());
        return 0;
    }
    Check(layout.width > 0 && layout.width <= signpad::kBitmapMaxSide);
    Check(layout.height > 0 && layout.height <= signpad::kBitmapMaxSide);
    Check(std::int64_t(layout.width) * layout.height <= signpad::kBitmapMaxPixels);
    Check(layout.pixelOffset >= 26 && layout.pixelOffset + layout.pixelBytes <= fileSize);
    Check(layout.describedEnd >= layout.pixelOffset + layout.pixelBytesAtMost &&
          layout.describedEnd <= layout.pixelOffset + layout.pixelBytesAtMost + signpad::kBitmapMaxTrailingBytes +
                                     signpad::kBitmapMaxProfileBytes);
    Check(fileSize <= layout.describedEnd + signpad::kBitmapMaxTrailingBytes);
    if (layout.runLength) {
        const signpad::RunLengthStream stream =
            signpad::WalkRunLength(layout, data + layout.pixelOffset, fileSize - layout.pixelOffset);
        Check(stream.fault != signpad::BitmapFault::None || (stream.length >= 2 && stream.length <= fileSize - layout.pixelOffset));
    }
    return 0;
}
