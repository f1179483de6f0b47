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
    // The reader gets at most the head's bytes but the whole file's size, so it judges bounds
    // against bytes it has not been given.
    const signpad::BitmapLayout layout =
        signpad::ReadBitmapLayout(data, std::min(size, signpad::kBitmapHeadBytes), fileSize);
    if (layout.fault != signpad::BitmapFault::None) {
        Check(!layout.reason.empty());
        return 0;
    }
    Check(layout.width > 0 && layout.width <= signpad::kBitmapMaxSide);
    Check(layout.height > 0 && layout.height <= signpad::kBitmapMaxSide);
    Check(std::int64_t(layout.width) * layout.height <= signpad::kBitmapMaxPixels);
    // A 14-byte file header and the smallest info header, 12 bytes, come before any pixel: 14 + 12
    // = 26.
    Check(layout.pixelOffset >= 26 && layout.pixelOffset + layout.pixelBytes <= fileSize);
    Check(layout.describedEnd >= layout.pixelOffset + layout.pixelBytesAtMost &&
          layout.describedEnd <= layout.pixelOffset + layout.pixelBytesAtMost + signpad::kBitmapMaxTrailingBytes +
                                     signpad::kBitmapMaxProfileBytes);
    Check(fileSize <= layout.describedEnd + signpad::kBitmapMaxTrailingBytes);
    Check(layout.colourTableOffset + std::int64_t(layout.colourCount) * layout.colourBytes <= layout.pixelOffset);

    // With no image to fill, this pass only gives the verdict that the decoding pass below must
    // repeat.
    const signpad::PixelStream judged = signpad::ReadBitmapPixels(layout, data, fileSize, nullptr);
    // Two bytes is the shortest run-length stream, a lone end-of-bitmap escape.
    if (layout.runLength)
        Check(judged.fault != signpad::BitmapFault::None ||
              (judged.length >= 2 && judged.length <= fileSize - layout.pixelOffset));
    // The limit is 65,536 pixels: 256 x 256 is still decoded, 257 x 256 stops here with only its
    // verdict checked.
    if (std::int64_t(layout.width) * layout.height > kDecodedPixelsAtMost) return 0;
    signpad::BitmapImage image;
    const signpad::PixelStream decoded = signpad::ReadBitmapPixels(layout, data, fileSize, &image);
    Check(decoded.fault == judged.fault && decoded.reason == judged.reason && decoded.length == judged.length);
    if (decoded.fault != signpad::BitmapFault::None) {
        // A refused picture must leave no half-decoded pixels behind.
        Check(image.pixels.empty());
        return 0;
    }
    Check(image.width == layout.width && image.height == layout.height);
    Check(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height));
    // Without an alpha mask the file states no opacity, so the top byte must read fully opaque.
    if (layout.alphaMask == 0)
        for (const std::uint32_t pixel : image.pixels) Check(pixel >> 24 == 0xFF);
    return 0;
}
