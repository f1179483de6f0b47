// What the link's tests share: hex helpers, a fresh current directory for
// each test, the recording fake reset, and the message box captured.
#pragma once

#include "FakeZelkpos.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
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

// A request area as the library must receive it: the record, then zeros.
inline std::string Area(const std::string &record) {
    std::string area = record;
    area.resize(2048, '\0');
    return area;
}

// A fresh current directory and the message box captured.
class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/signpad-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        char *previous = getcwd(nullptr, 0);
        previous_ = previous;
        std::free(previous);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        signpad::SetMessageBox([this](const std::string &text) { messages_.push_back(text); });
    }

    void TearDown() override {
        signpad::SetMessageBox(nullptr);
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    std::string previous_;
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
