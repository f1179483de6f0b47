/*
 * Turns the pad program's printed text into a result code and strokes, or into nothing at the
 * first departure from the protocol. ParsePadAnswer checks the first and last lines, then hands
 * each line between them to ParseStroke, with one point count running through them all.
 */
#include "VirtualPadRun.h"

#include "Settings.h"

namespace zelkpos_sim {
namespace {

constexpr std::size_t kMaxPoints = 100000; // far beyond any hand

// Keeps empty parts, so a doubled space in a stroke line yields a point without a comma and the
// answer is refused.
std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::optional<Stroke> ParseStroke(const std::string &line, std::size_t &total) {
    Stroke stroke;
    for (const std::string &point : Split(line, ' ')) {
        const std::size_t comma = point.find(',');
        // The limit covers the whole answer, not one stroke.
        if (comma == std::string::npos || ++total > kMaxPoints) return std::nullopt;
        const auto x = ParseInteger(point.substr(0, comma), -1000, 1000);
        const auto y = ParseInteger(point.substr(comma + 1), -1000, 1000);
        if (!x || !y) return std::nullopt;
        stroke.push_back({static_cast<int>(*x), static_cast<int>(*y)});
    }
    return stroke;
}

} // namespace

std::optional<PadAnswer> ParsePadAnswer(const std::string &text) {
    if (text.size() < 2 || text.back() != '\n') return std::nullopt;
    // Without its final newline the text splits with "end" as the last part, not an empty one.
    const std::vector<std::string> lines = Split(text.substr(0, text.size() - 1), '\n');
    if (lines.size() < 2 || lines.back() != "end") return std::nullopt;
    const std::string &verdict = lines.front();
    // Cannot wrap below zero after the size check; "confirmed", "1,2 3,4", "end" makes three
    // lines, so one stroke.
    const std::size_t strokeLines = lines.size() - 2;
    if (verdict == "cancelled" && strokeLines == 0) return PadAnswer{1, {}};
    if (verdict == "timeout" && strokeLines == 0) return PadAnswer{7, {}};
    if (verdict != "confirmed" || strokeLines == 0) return std::nullopt; // confirmed without ink: not this pad
    PadAnswer answer{0, {}};
    std::size_t total = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        auto stroke = ParseStroke(lines[i], total);
        if (!stroke) return std::nullopt;
        answer.strokes.push_back(std::move(*stroke));
    }
    return answer;
}

} // namespace zelkpos_sim
