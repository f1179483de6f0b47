// The simulated customer's signature for one request.
#pragma once

#include "Bitmap.h"

#include <string>
#include <vector>

namespace zelkpos_sim {

using Stroke = std::vector<Point>;

struct Signature {
    std::vector<Stroke> strokes;
    Bitmap picture{120, 60};
};

// A hand-like stroke, different for each amount, drawn into the picture.
Signature SignFor(const std::string &amount);

// What a person drew on the virtual pad, drawn into the picture.
Signature SignatureOf(std::vector<Stroke> strokes);

// The sign data text (code page 949) tied to the signature: the amount, the
// picture's size, the strokes' point count and the CRC-32 of the .bmp file.
std::string SignData(const std::string &amount, const Signature &signature, int width, int height,
                     const std::string &bmpFile);

uint32_t Crc32(const std::string &bytes);

} // namespace zelkpos_sim
