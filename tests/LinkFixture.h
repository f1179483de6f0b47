// What the link's tests share: hex helpers, a fresh current directory for
// each test, the recording fake reset, and the message box captured.
#pragma once

#include "FakeZelkpos.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include "FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// "30 1C FF" -> the bytes.
inline std::string FromHex(const std::string &hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::string ToHex(const std::string &bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

// A test name for a library result: "Result5", "Minus1".
inline std::string ResultName(int64_t result) {
    return (result < 0 ? "Minus" : "Result") + std::to_string(result < 0 ? -result : result);
}

// A request area as the library must receive it: the record, then zeros.
inline std::string Area(const std::string &record) {
    std::string area = record;
    area.resize(2048, '\0');
    return area;
}

namespace fs = std::filesystem;

// UTF-8 text <-> a path, on every platform.
inline fs::path Utf8Path(const std::string &utf8) {
    return fs::u8path(utf8);
}

inline std::string Utf8(const fs::path &path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline void SetEnv(const char *name, const char *value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

// A fresh current directory, with Korean in its name, and the message box
// captured.
class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int count = 0;
        previous_ = fs::current_path();
        const fs::path dir = fs::temp_directory_path() /
            Utf8Path("signpad-테스트-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++count));
        fs::create_directories(dir);
        fs::current_path(dir);
        dir_ = Utf8(fs::current_path());
        signpad::SetMessageBox([this](const std::string &text) { messages_.push_back(text); });
    }

    void TearDown() override {
        signpad::SetMessageBox(nullptr);
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(Utf8Path(dir_), ignored);
    }

    // Where the link puts the signature directory.
    std::string signDir() const { return dir_ + signpad::kPathSeparator + "SignData"; }

    std::string dir_; // UTF-8
    fs::path previous_;
    std::vector<std::string> messages_;
};

// ... with the recording fake in the library's place, emptied.
class LinkTest : public WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        fake::Reset();
    }
};
