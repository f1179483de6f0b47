// The picture the stand-in leaves: every kind a pad might leave, and put in
// place without writing through whatever stands at its name.
#include "StandInFixture.h"

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Each row pairs a value of ZELKPOS_SIGN_BITMAP with the picture expected from it. The size, depth
// and ink are compared only when both present and readable are true, so the zeros in the
// "missing", "empty" and "truncated" rows are placeholders.
struct PictureCase {
    const char *kind;
    bool present;
    bool readable;   // a complete bitmap
    int width, height, bitsPerPixel;
    bool inked;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const PictureCase &c, std::ostream *os) {
    *os << c.kind;
}

class PictureKindTest : public StandInTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureKindTest, LeavesThePictureAsked) {
    const PictureCase &c = GetParam();
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData)); // an older picture is there
    // Set only after the first request has left its picture, so "missing" passes only if that
    // older file is removed, and the other kinds have to replace it.
    SetEnv("ZELKPOS_SIGN_BITMAP", c.kind);
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    EXPECT_TRUE(messages_.empty());

    const fs::path path = Utf8Path(signpad::SignBitmapPath());
    ASSERT_EQ(fs::exists(path), c.present);
    if (!c.present) return;
    const std::string bytes = ReadFile(signpad::SignBitmapPath());
    const BmpInfo bmp = ReadBmp(signpad::SignBitmapPath());
    ASSERT_EQ(bmp.ok, c.readable) << bytes.size() << " bytes";
    if (!c.readable) {
        if (std::string(c.kind) == "truncated") {
            // Headers that promise more than the file holds.
            ASSERT_GE(bytes.size(), 54u);
            EXPECT_EQ(bytes.compare(0, 2, "BM"), 0);
            // Bytes 2 to 5 hold the file size in little-endian order. ReadBmp wants it to equal
            // the real size, which is why a shorter file comes back with ok false.
            EXPECT_LT(bytes.size(), Le(bytes, 2, 4));
        } else {
            // "missing" has already returned above, so only "empty" gets here: the file exists and
            // has no bytes.
            EXPECT_TRUE(bytes.empty());
        }
        return;
    }
    EXPECT_EQ(bmp.width, c.width);
    EXPECT_EQ(bmp.height, c.height);
    EXPECT_EQ(bmp.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(bmp.inkedPixels > 0, c.inked) << bmp.inkedPixels;
    // For "large" this is " SIGN 320x160 ". The space at each end keeps a longer number from
    // matching.
    const std::string size = " SIGN " + std::to_string(c.width) + "x" + std::to_string(c.height) + " ";
    EXPECT_NE(signData.find(size), std::string::npos) << signData;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureKindTest,
                         ::testing::Values(PictureCase{"normal", true, true, 120, 60, 24, true},
                                           PictureCase{"missing", false, false, 0, 0, 0, false},
                                           PictureCase{"empty", true, false, 0, 0, 0, false},
                                           PictureCase{"truncated", true, false, 0, 0, 0, false},
                                           PictureCase{"blank", true, true, 120, 60, 24, false},
                                           PictureCase{"large", true, true, 320, 160, 24, true},
                                           PictureCase{"1bit", true, true, 120, 60, 1, true}),
                         [](const auto &info) {
                             const std::string kind = info.param.kind;
                             return kind == "1bit" ? std::string("OneBit") : kind;
                         });

TEST_F(StandInTest, NothingButThePictureIsLeftInTheDirectory) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    std::string signData;
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    ASSERT_TRUE(signpad::SignPadRequest("1004", signData));
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Utf8Path(signDir()))) names.push_back(Utf8(entry.path().filename()));
    // Comparing the whole list catches any extra file, including one left over from replacing the
    // first picture with the second.
    EXPECT_EQ(names, std::vector<std::string>{signpad::kSignBitmapName});
}

#ifndef _WIN32

std::string Bitmap(const std::string &dir) {
    return dir + "/" + signpad::kSignBitmapName;
}

// lstat looks at the name itself, so a symbolic link to a regular file gives false, as does a name
// where nothing stands.
bool IsRegularFile(const std::string &path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TEST_F(StandInTest, ALinkAtThePicturesNameIsReplacedNotWrittenThrough) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    fs::create_directories(Utf8Path(signDir()));
    std::ofstream(dir_ + "/victim") << "keep";
    ASSERT_EQ(symlink((dir_ + "/victim").c_str(), Bitmap(signDir()).c_str()), 0);
    EXPECT_EQ(SignDirect(), 0);
    EXPECT_EQ(ReadFile(dir_ + "/victim"), "keep");
    // ReadBmp follows links and could not tell a replaced link from one written through, so the
    // kind of file is checked separately.
    EXPECT_TRUE(IsRegularFile(Bitmap(signDir())));
    EXPECT_TRUE(ReadBmp(Bitmap(signDir())).ok);

    // A dangling link creates nothing where it points.
    ASSERT_EQ(unlink(Bitmap(signDir()).c_str()), 0);
    // symlink fails if the name is taken, so the picture from the first half has to be unlinked
    // before this.
    ASSERT_EQ(symlink((dir_ + "/planted").c_str(), Bitmap(signDir()).c_str()), 0);
    EXPECT_EQ(SignDirect(), 0);
    EXPECT_FALSE(fs::exists(Utf8Path(dir_ + "/planted")));
    EXPECT_TRUE(IsRegularFile(Bitmap(signDir())));
}

TEST_F(StandInTest, AFifoAtThePicturesNameDoesNotHoldTheRequest) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    fs::create_directories(Utf8Path(signDir()));
    ASSERT_EQ(mkfifo(Bitmap(signDir()).c_str(), 0600), 0);
    alarm(30); // a request that waits for a reader of the FIFO ends the test here
    EXPECT_EQ(SignDirect(), 0);
    // Cancels the pending SIGALRM, whose default action would otherwise end the process during
    // later work.
    alarm(0);
    // Only a regular file is read: opening the FIFO still there would wait
    // for a writer for ever.
    ASSERT_TRUE(IsRegularFile(Bitmap(signDir())));
    EXPECT_TRUE(ReadBmp(Bitmap(signDir())).ok);
}

TEST_F(StandInTest, ADirectoryAtThePicturesNameIsADeviceDataErrorAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(signpad::SignPadInit("3"));
    // Creates the sign directory and, inside it, a directory bearing the picture's own name, which
    // a file cannot replace.
    fs::create_directories(Utf8Path(Bitmap(signDir())));
    EXPECT_EQ(SignDirect(), 10);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Utf8Path(signDir()))) names.push_back(Utf8(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{signpad::kSignBitmapName});
}

#endif

// A caller that names no directory gets no picture, rather than one at the
// file system's root.
TEST_F(StandInTest, WithoutADirectoryThePictureIsADeviceDataError) {
    // Without this the request would be answered with 9, for a pad not initialised, and never show
    // the error for the path.
    ASSERT_TRUE(signpad::SignPadInit("3"));
    const fs::path atRoot = Utf8Path(signDir()).root_path() / Utf8Path(signpad::kSignBitmapName);
    const std::string request = Area(signpad::BuildSignRecord("1004").bytes);
    // The cast gives both list elements the type const char *; a bare nullptr would leave the
    // list's type undeducible.
    for (const char *none : {"", static_cast<const char *>(nullptr)}) {
        // Calls the library directly because SignDirect would set the test's own directory again.
        CallPosSetPath(none);
        std::string reply(POS_BUF_SIZE, '\0');
        EXPECT_EQ(ZELK_POS_TRANS(POS_SIGN, request.data(), reply.data()), 10);
        EXPECT_FALSE(fs::exists(atRoot));
    }
}

} // namespace
