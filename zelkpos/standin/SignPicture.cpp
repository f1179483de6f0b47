/*
 * Builds the bytes and stated size of the picture file for the chosen kind, starting from a
 * finished signature. The signature itself is not changed.
 */
#include "SignPicture.h"

namespace zelkpos_sim {
namespace {

// Larger than the window's picture pane (121 x 138) both ways, same proportions as the pad.
constexpr int kLargeWidth = 320;
constexpr int kLargeHeight = 160;

Bitmap Enlarged(const Signature &signature) {
    Bitmap large(kLargeWidth, kLargeHeight);
    const auto scaled = [&](Point p) {
        // Scales the strokes' points rather than the pixels, so lines are drawn afresh at the
        // larger size. For a 120 x 60 picture, (60, 30) becomes (160, 80); the products come
        // before the division so that whole numbers lose little.
        return Point{p.x * kLargeWidth / signature.picture.width(), p.y * kLargeHeight / signature.picture.height()};
    };
    for (const Stroke &stroke : signature.strokes) {
        // The loop below needs two points, so a single dot is drawn as a line onto itself.
        if (stroke.size() == 1) large.drawLine(scaled(stroke[0]), scaled(stroke[0]));
        for (std::size_t i = 1; i < stroke.size(); ++i) large.drawLine(scaled(stroke[i - 1]), scaled(stroke[i]));
    }
    return large;
}

} // namespace

PictureFile PictureFor(const Signature &signature, PictureKind kind) {
    const Bitmap &picture = signature.picture;
    PictureFile file;
    // The size stays the signature's even where the file is missing, empty or cut; Large alone
    // replaces it.
    file.width = picture.width();
    file.height = picture.height();
    switch (kind) {
    case PictureKind::Normal:
        file.bytes = picture.encode();
        break;
    case PictureKind::Missing:
        file.present = false;
        break;
    // present stays true with no bytes, so the caller writes a file of length zero instead of
    // removing it.
    case PictureKind::Empty:
        break;
    case PictureKind::Truncated:
        // Cut inside the rows: the headers promise more than the file holds.
        file.bytes = picture.encode();
        file.bytes.resize(file.bytes.size() / 2);
        break;
    case PictureKind::Blank:
        file.bytes = Bitmap(picture.width(), picture.height()).encode();
        break;
    case PictureKind::Large: {
        const Bitmap large = Enlarged(signature);
        file.bytes = large.encode();
        file.width = large.width();
        file.height = large.height();
        break;
    }
    case PictureKind::OneBit:
        file.bytes = picture.encode(1);
        break;
    }
    return file;
}

} // namespace zelkpos_sim
