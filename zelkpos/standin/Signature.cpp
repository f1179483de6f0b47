/*
 * Makes signatures and describes them in text. Drawn by formula or by hand, the strokes pass
 * through SignatureOf, which keeps them and draws them into the picture, so the two agree.
 */
#include "Signature.h"

#include "PadTexts.h"

#include <cmath>
#include <cstdio>

namespace zelkpos_sim {
namespace {

// The 32-bit FNV-1a hash: the same amount gives the same seed, and so the same signature, in every
// run.
uint32_t Fnv1a(const std::string &bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

} // namespace

Signature SignFor(const std::string &amount) {
    constexpr double kPi = 3.14159265358979323846;
    const uint32_t seed = Fnv1a(amount);
    // The seed picks 3 to 5 loops and, from its higher bits, a starting angle of 0 to 6.27
    // radians, just under a full turn.
    const int loops = 3 + static_cast<int>(seed % 3);
    const double phase = (seed >> 8) % 628 / 100.0;
    const int points = 96;

    const Bitmap picture(120, 60);
    Stroke stroke;
    for (int i = 0; i <= points; ++i) {
        const double t = static_cast<double>(i) / points;
        const double turn = 2 * kPi * loops * t + phase;
        // x stays within 3 to 113 and y within 13 to 47, so the curve fits the 120 x 60 picture.
        // Changing these numbers means checking that again.
        const double x = 10 + 96 * t + 7 * std::cos(turn);
        const double y = picture.height() / 2.0 - 17 * std::sin(turn) * (0.55 + 0.45 * std::sin(kPi * t));
        stroke.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
    }
    return SignatureOf({stroke});
}

Signature SignatureOf(std::vector<Stroke> strokes) {
    Signature signature;
    for (const Stroke &stroke : strokes) {
        if (stroke.size() == 1) signature.picture.drawLine(stroke[0], stroke[0]);
        for (std::size_t i = 1; i < stroke.size(); ++i) signature.picture.drawLine(stroke[i - 1], stroke[i]);
    }
    // Moved only after the loop, which still reads the strokes.
    signature.strokes = std::move(strokes);
    return signature;
}

uint32_t Crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        // The bitwise, reflected CRC-32: 0u - (crc & 1u) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string SignData(const std::string &amount, const Signature &signature, int width, int height,
                     const std::string &bmpFile) {
    std::size_t points = 0;
    for (const Stroke &stroke : signature.strokes) points += stroke.size();
    // Room enough: with the longest numbers the text takes 69 characters on a 64-bit system.
    char details[96];
    std::snprintf(details, sizeof details, " SIGN %dx%d PTS=%zu CRC32=%08X", width, height, points,
                  Crc32(bmpFile));
    return kAmountLabel + amount + kWon + details;
}

} // namespace zelkpos_sim
