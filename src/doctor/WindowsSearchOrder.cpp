#include "WindowsSearchOrder.h"

#include <algorithm>

namespace doctor {
namespace {

// A folder as Windows compares it: '/' as '\', no trailing separators
// ("C:\\SP\\" is "C:\\SP"; "C:\\" stays), ASCII letters folded. Windows
// folds other letters too; no folder this order meets differs only there.
std::string Key(const std::string &dir) {
    std::string key;
    key.reserve(dir.size());
    for (char c : dir) key += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    while (key.size() > 1 && key.back() == '\\' && !(key.size() == 3 && key[1] == ':')) key.pop_back();
    return key;
}

std::string WithoutTrailingSeparators(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && !(dir.size() == 3 && dir[1] == ':'))
        dir.pop_back();
    return dir;
}

} // namespace

bool SameFolder(const std::string &a, const std::string &b) {
    return Key(a) == Key(b);
}

std::string Redirected(const std::string &path, const std::string &from, const std::string &to) {
    if (from.empty() || to.empty() || Key(from) == Key(to)) return path;
    const std::string key = Key(path);
    const std::string prefix = Key(from);
    if (key.compare(0, prefix.size(), prefix) != 0 || (key.size() > prefix.size() && key[prefix.size()] != '\\'))
        return path;
    return WithoutTrailingSeparators(to) + WithoutTrailingSeparators(path).substr(prefix.size());
}

std::vector<WindowsSearchStep> WindowsSearchOrder(const WindowsSearchInputs &in) {
    const std::string system32 = in.windowsFolder.empty() ? std::string() : WithoutTrailingSeparators(in.windowsFolder) + "\\System32";
    const bool redirected = !system32.empty() && !in.systemFolder.empty() && Key(system32) != Key(in.systemFolder);
    std::vector<WindowsSearchStep> steps;
    steps.push_back({"프로그램 폴더", in.programFolder});
    if (!in.safeDllSearchMode) steps.push_back({"현재 폴더(SafeDllSearchMode 0)", in.currentFolder});
    steps.push_back({redirected ? "시스템 폴더(32비트 프로그램의 system32)" : "시스템 폴더", in.systemFolder});
    steps.push_back({"16비트 시스템 폴더", in.system16Folder});
    steps.push_back({"Windows 폴더", in.windowsFolder});
    if (in.safeDllSearchMode) steps.push_back({"현재 폴더", in.currentFolder});
    for (const std::string &dir : in.path) steps.push_back({"PATH", Redirected(dir, system32, in.systemFolder)});

    std::vector<WindowsSearchStep> order;
    std::vector<std::string> seen;
    for (WindowsSearchStep &step : steps) {
        if (step.dir.empty()) continue;
        const std::string key = Key(step.dir);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        order.push_back({step.place, WithoutTrailingSeparators(step.dir)});
    }
    return order;
}

} // namespace doctor
