// Opening the signature bitmap's file, on each system (Windows under wine):
// a Korean path in the system's own bytes, regular files only, and reads
// that stop where the caller says.
#include "BitmapFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path &path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named in Korean, as a till's may be.
        dir_ = fs::temp_directory_path() / fs::u8path("bitmap-서명-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The path as the link works it out: the system's bytes (UTF-8 here), UTF-8 on Windows.
    std::string write(const std::string &name, const std::string &content) {
        const fs::path path = dir_ / fs::u8path(name);
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }

    fs::path dir_;
};

TEST_F(BitmapFileTest, ReadsARegularFileByItsKoreanPathAsFarAsAsked) {
    const std::string content = "BM" + std::string(100, 'x');
    bitmap::BitmapFile file;
    ASSERT_EQ(file.Open(write("서명이미지.bmp", content)), bitmap::BitmapFile::Status::Ok);
    EXPECT_EQ(file.Size(), 102);
    std::string head(10, '\0');
    EXPECT_EQ(file.Read(head.data(), 10), 10);
    EXPECT_EQ(head, content.substr(0, 10));
    std::string rest(200, '\0');
    EXPECT_EQ(file.Read(rest.data(), 200), 92); // the end of the file
    EXPECT_EQ(rest.substr(0, 92), content.substr(10));
    EXPECT_EQ(file.Read(rest.data(), 200), 0);
}

TEST_F(BitmapFileTest, RefusesADirectory) {
    fs::create_directory(dir_ / fs::u8path("서명이미지.bmp"));
    bitmap::BitmapFile file;
    EXPECT_EQ(file.Open(Utf8(dir_ / fs::u8path("서명이미지.bmp"))), bitmap::BitmapFile::Status::NotRegularFile);
}

TEST_F(BitmapFileTest, ReportsAMissingFileWithTheSystemsCode) {
    bitmap::BitmapFile file;
    EXPECT_EQ(file.Open(Utf8(dir_ / fs::u8path("없음.bmp"))), bitmap::BitmapFile::Status::OpenFailed);
    EXPECT_EQ(file.Error(), 2); // ENOENT, ERROR_FILE_NOT_FOUND
}

#ifndef _WIN32
// Neither blocks: a FIFO without a writer, a device behind a link.
TEST_F(BitmapFileTest, RefusesAFifoAndADeviceWithoutBlocking) {
    const std::string fifo = Utf8(dir_ / "fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = Utf8(dir_ / "zero.bmp");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string &path : {fifo, zero}) {
        bitmap::BitmapFile file;
        EXPECT_EQ(file.Open(path), bitmap::BitmapFile::Status::NotRegularFile) << path;
    }
}
#endif

} // namespace
