/*
 * Checks the list of folders that doctor::WindowsSearchOrder returns for one set of inputs. Each
 * case is plain data: the inputs, mostly the Till64 baseline altered through With, and the steps
 * expected from them. One parameterised test turns the result into pairs of place and folder and
 * compares the whole list, so a wrong order, label, spelling, extra step or lost step fails it.
 */
#include "WindowsSearchOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Steps = std::vector<std::pair<std::string, std::string>>;

struct OrderCase {
    const char *name;
    doctor::WindowsSearchInputs inputs;
    Steps steps;
};

// The first PATH entry differs from systemFolder only in case, so a case that keeps this PATH also
// checks that folders are matched without regard to case. safeDllSearchMode keeps its default,
// under which the current folder comes after the Windows folder.
doctor::WindowsSearchInputs Till64() {
    doctor::WindowsSearchInputs in;
    in.programFolder = "C:\\SignPad";
    in.systemFolder = "C:\\Windows\\System32";
    in.system16Folder = "C:\\Windows\\System";
    in.windowsFolder = "C:\\Windows";
    in.currentFolder = "C:\\Users\\pos";
    in.path = {"C:\\Windows\\system32", "C:\\Vendor\\bin"};
    return in;
}

// Takes the inputs by value, so a change stays within its own case. The plain function pointer
// accepts only lambdas that capture nothing.
doctor::WindowsSearchInputs With(doctor::WindowsSearchInputs in, void (*change)(doctor::WindowsSearchInputs &)) {
    change(in);
    return in;
}

class WindowsSearchOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WindowsSearchOrderTest, InTheLoadersOrder) {
    Steps got;
    for (const doctor::WindowsSearchStep &step : doctor::WindowsSearchOrder(GetParam().inputs))
        got.emplace_back(step.place, step.dir);
    EXPECT_EQ(got, GetParam().steps);
}

// The last argument names each test after its case, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, WindowsSearchOrderTest,
    ::testing::Values(
        // PATH's system32 is the system folder met again: searched once.
        OrderCase{"Safe", Till64(),
                  {{"프로그램 폴더", "C:\\SignPad"}, {"시스템 폴더", "C:\\Windows\\System32"},
                   {"16비트 시스템 폴더", "C:\\Windows\\System"}, {"Windows 폴더", "C:\\Windows"},
                   {"현재 폴더", "C:\\Users\\pos"}, {"PATH", "C:\\Vendor\\bin"}}},
        OrderCase{"SafeSearchOff", With(Till64(), [](doctor::WindowsSearchInputs &in) { in.safeDllSearchMode = false; }),
                  {{"프로그램 폴더", "C:\\SignPad"}, {"현재 폴더(SafeDllSearchMode 0)", "C:\\Users\\pos"},
                   {"시스템 폴더", "C:\\Windows\\System32"}, {"16비트 시스템 폴더", "C:\\Windows\\System"},
                   {"Windows 폴더", "C:\\Windows"}, {"PATH", "C:\\Vendor\\bin"}}},
        // The current folder is the program's, written otherwise: once, first.
        OrderCase{"CurrentIsProgramFolder",
                  With(Till64(), [](doctor::WindowsSearchInputs &in) { in.currentFolder = "c:/signpad\\"; }),
                  {{"프로그램 폴더", "C:\\SignPad"}, {"시스템 폴더", "C:\\Windows\\System32"},
                   {"16비트 시스템 폴더", "C:\\Windows\\System"}, {"Windows 폴더", "C:\\Windows"},
                   {"PATH", "C:\\Vendor\\bin"}}},
        // A 32-bit program on 64-bit Windows: PATH's system32 (and below) is
        // SysWOW64, which it already searched; other folders as written.
        OrderCase{"Wow64",
                  With(Till64(),
                       [](doctor::WindowsSearchInputs &in) {
                           // Nothing else in these inputs marks the program as 32-bit: the longer
                           // label and the rewriting of PATH both follow from this folder.
                           in.systemFolder = "C:\\Windows\\SysWOW64";
                           // Six entries give three steps: the first becomes SysWOW64 and is
                           // dropped as a repeat, Wbem moves under SysWOW64, System32x merely
                           // shares the prefix and stays, the empty one gives nothing, and the
                           // last two are one folder, listed without its trailing separator.
                           in.path = {"C:\\WINDOWS\\System32\\", "C:\\Windows\\System32\\Wbem", "C:\\Windows\\System32x",
                                      "", "C:\\Vendor\\bin\\", "C:\\vendor\\BIN"};
                       }),
                  {{"프로그램 폴더", "C:\\SignPad"}, {"시스템 폴더(32비트 프로그램의 system32)", "C:\\Windows\\SysWOW64"},
                   {"16비트 시스템 폴더", "C:\\Windows\\System"}, {"Windows 폴더", "C:\\Windows"},
                   {"현재 폴더", "C:\\Users\\pos"}, {"PATH", "C:\\Windows\\SysWOW64\\Wbem"},
                   {"PATH", "C:\\Windows\\System32x"}, {"PATH", "C:\\Vendor\\bin"}}},
        // A drive's root keeps its separator: "C:" alone is another folder.
        OrderCase{"DriveRoot",
                  With(Till64(),
                       [](doctor::WindowsSearchInputs &in) {
                           in.currentFolder = "D:\\";
                           // The doubled separator still means the root, already listed as the
                           // current folder, so only the other two entries add steps.
                           in.path = {"D:", "D:\\\\", "relative\\dir"};
                       }),
                  {{"프로그램 폴더", "C:\\SignPad"}, {"시스템 폴더", "C:\\Windows\\System32"},
                   {"16비트 시스템 폴더", "C:\\Windows\\System"}, {"Windows 폴더", "C:\\Windows"},
                   {"현재 폴더", "D:\\"}, {"PATH", "D:"}, {"PATH", "relative\\dir"}}},
        // Nothing known but the program's folder: nothing else listed.
        OrderCase{"OnlyProgramFolder", [] {
                      doctor::WindowsSearchInputs in;
                      in.programFolder = "C:\\SignPad";
                      return in;
                  }(),
                  {{"프로그램 폴더", "C:\\SignPad"}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
