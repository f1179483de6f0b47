// Any bytes as the signature bitmap's file: the check never reads outside
// them, what it accepts is within every bound and inside the file, and
// decoding it gives the same verdict and a whole picture.
#include "BitmapDecode.h"
#include "BitmapFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    // Unlike assert, abort() also works with NDEBUG defined, and the fuzzer records the input as a
    // crash.
    if (!condition) std::abort();
}

// Larger pictures take the same paths; decoding them only slows the search.
constexpr std::int64_t kDecodedPixelsAtMost = std::int64_t(1) << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto fileSize = static_cast<std::int64_t>(size);
    const bitmap::BitmapLayout layout =
        bitmap::ReadBitmapLayout(data, std::min(size, bitmap::kBitmapHeadBytes), fileSize);
    if (layout.fault != bitmap::BitmapFault::None) {
        Check(!layout.reason.empty());
        return 0;
    }
    Check(layout.width > 0 && layout.width <= bitmap::kBitmapMaxSide);
    Check(layout.height > 0 && layout.height <= bitmap::kBitmapMaxSide);
    Check(std::int64_t(layout.width) * layout.height <= bitmap::kBitmapMaxPixels);
    Check(layout.pixelOffset >= 26 && layout.pixelOffset + layout.pixelBytes <= fileSize);
    Check(layout.describedEnd >= layout.pixelOffset + layout.pixelBytesAtMost &&
          layout.describedEnd <= layout.pixelOffset + layout.pixelBytesAtMost + bitmap::kBitmapMaxTrailingBytes +
                                     bitmap::kBitmapMaxProfileBytes);
    Check(fileSize <= layout.describedEnd + bitmap::kBitmapMaxTrailingBytes);
    Check(layout.colourTableOffset + std::int64_t(layout.colourCount) * layout.colourBytes <= layout.pixelOffset);

    const bitmap::PixelStream judged = bitmap::ReadBitmapPixels(layout, data, fileSize, nullptr);
    if (layout.runLength)
        Check(judged.fault != bitmap::BitmapFault::None ||
              (judged.length >= 2 && judged.length <= fileSize - layout.pixelOffset));
    if (std::int64_t(layout.width) * layout.height > kDecodedPixelsAtMost) return 0;
    bitmap::BitmapImage image;
    const bitmap::PixelStream decoded = bitmap::ReadBitmapPixels(layout, data, fileSize, &image);
    Check(decoded.fault == judged.fault && decoded.reason == judged.reason && decoded.length == judged.length);
    if (decoded.fault != bitmap::BitmapFault::None) {
        Check(image.pixels.empty());
        return 0;
    }
    Check(image.width == layout.width && image.height == layout.height);
    Check(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height));
    if (layout.alphaMask == 0)
        for (const std::uint32_t pixel : image.pixels) Check(pixel >> 24 == 0xFF);
    return 0;
}
