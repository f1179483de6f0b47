#include "VirtualPadRun.h"

#include <cstdlib>
#include <sstream>

namespace zelkpos_sim {

std::vector<Stroke> ParseStrokes(const std::string &text) {
    constexpr std::size_t kMaxPoints = 100000; // far beyond any hand
    std::vector<Stroke> strokes;
    std::size_t total = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && total < kMaxPoints;) {
        Stroke stroke;
        std::istringstream points(line);
        for (std::string point; points >> point && total < kMaxPoints;) {
            const std::size_t comma = point.find(',');
            if (comma == std::string::npos) continue;
            char *end = nullptr;
            const long x = std::strtol(point.c_str(), &end, 10);
            if (end != point.c_str() + comma) continue;
            const long y = std::strtol(point.c_str() + comma + 1, &end, 10);
            if (*end != '\0' || x < -1000 || x > 1000 || y < -1000 || y > 1000) continue;
            stroke.push_back({static_cast<int>(x), static_cast<int>(y)});
            ++total;
        }
        if (!stroke.empty()) strokes.push_back(std::move(stroke));
    }
    return strokes;
}

} // namespace zelkpos_sim
