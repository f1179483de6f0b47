// The ports from a given sysfs, process folder and lock folder: trees made
// in a temporary folder stand in for /sys, /proc and /var/lock, and a
// pseudo-terminal of the test's own plays the serial port.
#include "PortFacts_posix.h"
#include "PortProbe.h"
#include "SerialPorts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Process numbers beyond any pid_max (at most 2^22): no real process has them.
constexpr long kMinicom = 99999991;
constexpr long kGone = 99999992;

void Write(const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void Link(const fs::path &link, const std::string &target) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

std::string Binary(int32_t pid) {
    return std::string(reinterpret_cast<const char *>(&pid), 4);
}

class PortTree : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/port-tree-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root = folder;
        paths.sys = (root / "sys").string();
        paths.proc = (root / "proc").string();
        paths.lock = (root / "lock").string();
        fs::create_directories(paths.sys);
        fs::create_directories(paths.lock);
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        pts = ptsname(master);
        struct stat st {};
        ASSERT_EQ(stat(pts.c_str(), &st), 0);
        ptsMajor = major(st.st_rdev);
    }
    void TearDown() override {
        if (master >= 0) close(master);
        fs::remove_all(root);
    }

    // The kernel's tty drivers as /proc/tty/drivers lists them.
    void Drivers(const std::string &lines) { Write(fs::path(paths.proc) / "tty/drivers", lines); }
    std::string PtySlaves() const {
        return "pty_slave            /dev/pts      " + std::to_string(ptsMajor) + " 0-1048575 pty:slave\n";
    }
    // A process of the tree: its name and, optionally, an open file.
    void Process(long pid, const std::string &comm, const std::string &open = {}) {
        const fs::path dir = fs::path(paths.proc) / std::to_string(pid);
        Write(dir / "comm", comm + "\n");
        fs::create_directories(dir / "fd");
        if (!open.empty()) Link(dir / "fd/3", open);
    }
    std::string LockName() const {
        std::string name = pts.substr(5);
        for (char &c : name)
            if (c == '/') c = '_';
        return paths.lock + "/LCK.." + name;
    }

    fs::path root;
    doctor::SystemPaths paths;
    int master = -1;
    std::string pts;
    unsigned ptsMajor = 0;
};

using State = doctor::PortProbe::State;
using doctor::Facts;

// The probe's line as the report words it, for a port asked for as "p".
std::string Line(const doctor::PortProbe &probe) {
    return doctor::Worded(doctor::PortFinding(probe, {{"port", "p"}, {"names", {"p"}}}, {}));
}

TEST_F(PortTree, APseudoTerminalNoOneHoldsIsFree) {
    Drivers(PtySlaves());
    Process(kMinicom, "minicom"); // a process with nothing of the port's open
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    EXPECT_EQ(probe.state, State::Free) << probe.facts.dump();
    EXPECT_EQ(probe.device, pts);
    EXPECT_TRUE(probe.locks.empty());
}

TEST_F(PortTree, AProcessHoldingThePortOpenMakesItInUse) {
    Drivers(PtySlaves());
    Process(kMinicom, "pos\x1B]0;x\x07", pts);
    Process(kMinicom + 1, "other", "/dev/null");
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    EXPECT_EQ(probe.state, State::InUse);
    EXPECT_EQ(probe.facts, (Facts{{"how", "open"}, {"holders", {{{"pid", kMinicom}, {"name", "pos\x1B]0;x\x07"}}}}}));
    // The name as the report shows it: no escape reaches the terminal.
    EXPECT_EQ(Line(probe), "선택한 포트 \"p\" (p): " + pts + " 다른 프로그램이 쓰고 있습니다 (열어 두고 있습니다: 프로세스 99999991 "
                           "(pos\\x1B]0;x\\x07)). POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오");
}

// Five holders: four named, "외 1개" for the fifth.
TEST_F(PortTree, EveryHolderIsCountedAndFourAreNamed) {
    Drivers(PtySlaves());
    for (long i = 0; i < 5; ++i) Process(kMinicom + i, "cu" + std::to_string(i), pts);
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    ASSERT_EQ(probe.state, State::InUse);
    ASSERT_EQ(probe.facts["holders"].size(), 5u);
    EXPECT_EQ(probe.facts["holders"][4], (Facts{{"pid", kMinicom + 4}, {"name", "cu4"}}));
    EXPECT_NE(Line(probe).find("(열어 두고 있습니다: 프로세스 99999991 (cu0), 프로세스 99999992 (cu1), 프로세스 99999993 (cu2), "
                               "프로세스 99999994 (cu3) 외 1개)"),
              std::string::npos)
        << Line(probe);
}

// A process whose open files this user may not see could hold the port: it
// is never called free. A kernel thread, which holds no port, does not count.
TEST_F(PortTree, AProcessThatCannotBeLookedIntoLeavesThePortUnconfirmed) {
    Drivers(PtySlaves());
    Process(kMinicom, "minicom");
    const fs::path kernel = fs::path(paths.proc) / "99999990";
    Write(kernel / "stat", "99999990 (kworker/0:1) I 2 0 0 0 -1 69238880 0 0 0 0\n");
    Write(kernel / "fd", ""); // unreadable as a folder, as another user's is
    EXPECT_EQ(doctor::ProbePort(pts, {}, paths).state, State::Free);

    const fs::path hidden = fs::path(paths.proc) / "99999995";
    Write(hidden / "stat", "99999995 (pos) S 1 1 1 0 -1 4194560 0 0 0 0\n");
    Write(hidden / "fd", "");
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    EXPECT_EQ(probe.state, State::Unconfirmed);
    EXPECT_STREQ(doctor::PortStateName(probe.state), "unconfirmed");
    EXPECT_EQ(probe.facts, (Facts{{"uncheckedPids", {99999995}}, {"lockUnclear", false}}));
}

TEST_F(PortTree, OnlyASerialDeviceOrAPseudoTerminalIsOpened) {
    struct Case {
        const char *what;
        std::string device, drivers, sysClass; // sysClass: the class /dev/null's number has
        State state;
        Facts facts;
    };
    const auto notSerial = [](const char *kind, const std::string &driver) {
        return Facts{{"why", "notSerial"}, {"kind", kind}, {"driver", driver}};
    };
    const std::vector<Case> cases{
        {"a class other than tty", "/dev/null", "", "mem", State::Absent, notSerial("other", "mem")},
        {"a watchdog", "/dev/null", "", "watchdog", State::Absent, notSerial("other", "watchdog")},
        {"a number neither list knows", pts, "", "", State::Absent, notSerial("other", "")},
        {"a terminal, not a port", pts, "/dev/tty /dev/tty " + std::to_string(ptsMajor) + " 0-1048575 system:/dev/tty\n", "",
         State::Absent, notSerial("terminal", "system:/dev/tty")},
        {"a serial driver's number", pts, "usbserial /dev/ttyUSB " + std::to_string(ptsMajor) + " 0-1048575 serial\n", "",
         State::Free, Facts::object()},
        {"the tty class where the kernel's list is missing", "/dev/null", "", "tty", State::Free, Facts::object()},
        {"a file", (fs::path(paths.lock) / "plain").string(), PtySlaves(), "", State::Absent, {{"why", "notDevice"}}},
    };
    Write(fs::path(paths.lock) / "plain", "x");
    for (const Case &c : cases) {
        fs::remove_all(paths.proc);
        fs::remove_all(fs::path(paths.sys) / "dev");
        Drivers(c.drivers);
        if (!c.sysClass.empty()) Link(fs::path(paths.sys) / "dev/char/1:3/subsystem", "../../../class/" + c.sysClass);
        const doctor::PortProbe probe = doctor::ProbePort(c.device, {}, paths);
        EXPECT_EQ(probe.state, c.state) << c.what << ": " << probe.facts.dump();
        EXPECT_EQ(probe.facts, c.facts) << c.what;
    }
}

// A lock file read as the programs that write it read it: its process
// living means in use, gone means stale; bytes that name no process for
// certain are never called stale, and the port is then not called free.
TEST_F(PortTree, LockFiles) {
    enum Fate { Live, Stale, Unclear };
    struct Case {
        const char *what;
        std::string bytes;
        Fate fate;
    };
    const std::vector<Case> cases{
        {"HDB text", "  99999991\n", Live},
        {"minicom's", "  99999991 minicom root\n", Live},
        {"a line ended by CR LF", "99999991\r\n", Live},
        {"after a tab", "\t99999991\n", Live},
        {"two pid lines: the first", "99999991\n99999992\n", Live},
        {"binary, as Kermit writes it", Binary(kMinicom), Live},
        {"a process that is gone", "  99999992\n", Stale},
        {"minicom's, gone", "  99999992 minicom root\n", Stale},
        {"binary, gone", Binary(kGone), Stale},
        {"binary followed by a line break", Binary(kMinicom) + "\n", Unclear},
        {"no number", "garbage\n", Unclear},
        {"a number run into letters", "99999991abc\n", Unclear},
        {"zero", "0\n", Unclear},
        {"empty", "", Unclear},
    };
    Drivers(PtySlaves());
    Process(kMinicom, "minicom");
    for (const Case &c : cases) {
        Write(LockName(), c.bytes);
        const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
        if (c.fate == Live) {
            EXPECT_EQ(probe.state, State::InUse) << c.what;
            EXPECT_EQ(probe.facts, (Facts{{"how", "lockFile"}, {"lockFile", LockName()}, {"holders", {{{"pid", kMinicom}, {"name", "minicom"}}}}}))
                << c.what;
            EXPECT_TRUE(probe.locks.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(probe.state, c.fate == Stale ? State::Free : State::Unconfirmed) << c.what;
        ASSERT_EQ(probe.locks.size(), 1u) << c.what;
        EXPECT_EQ(probe.locks[0].file, LockName()) << c.what;
        EXPECT_EQ(probe.locks[0].pid, c.fate == Stale ? std::optional<long>(kGone) : std::nullopt) << c.what;
        const std::vector<doctor::Finding> notes = doctor::PortNotes(probe, {{"port", "p"}, {"names", {"p"}}});
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].code, c.fate == Stale ? "port.staleLock" : "port.lockUnclear") << c.what;
        // Only a lock whose process is known to be gone may be deleted.
        EXPECT_EQ(doctor::Worded(notes[0]).find("지워도 됩니다") != std::string::npos, c.fate == Stale) << c.what;
    }
}

TEST_F(PortTree, ALinkSuchAsSerialByIdIsKnownByTheDeviceItPointsAt) {
    Drivers(PtySlaves());
    Process(kMinicom, "minicom");
    Write(LockName(), "  99999991\n");
    const fs::path byId = root / "dev/serial/by-id/usb-FTDI_Pad_A1-if00-port0";
    Link(byId, pts);
    const doctor::PortProbe locked = doctor::ProbePort(byId.string(), {}, paths);
    EXPECT_EQ(locked.state, State::InUse) << locked.facts.dump();
    EXPECT_EQ(locked.device, byId.string());
    fs::remove(LockName());
    Process(kMinicom + 2, "cu", pts);
    const doctor::PortProbe held = doctor::ProbePort(byId.string(), {}, paths);
    EXPECT_EQ(held.facts, (Facts{{"how", "open"}, {"holders", {{{"pid", kMinicom + 2}, {"name", "cu"}}}}}));
}

TEST(PortLock, TheBytesAsTheirWritersWriteThem) {
    const std::optional<long> none;
    const std::vector<std::pair<std::string, std::optional<long>>> cases{
        {"      1234\n", 1234}, {"195\n", 195},      {"1234", 1234},  {Binary(195), 195}, {Binary(-1), none},
        {Binary(0), none},     {"12 34\n", 12},      {"garbage", none}, {"", none},        {"99999999999\n", none},
        {"\t1234\n", 1234},    {"1234\r\n", 1234},    {"1234x", none},   {"  \n", none},     {Binary(195) + "\n", none},
    };
    for (const auto &[bytes, pid] : cases) EXPECT_EQ(doctor::LockPid(bytes), pid) << testing::PrintToString(bytes);
}

TEST_F(PortTree, TheListFromSysfs) {
    const fs::path sys = paths.sys;
    // A USB adapter whose product string carries a terminal's escape.
    const fs::path usb = sys / "devices/pci0000:00/usb1/1-1";
    Write(usb / "product", "Pad\x1B[2J\n");
    Write(usb / "manufacturer", "ACME\n");
    fs::create_directories(usb / "1-1:1.0/ttyUSB0");
    Link(sys / "class/tty/ttyUSB0/device", "../../../devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0");
    // ttyS1 has no UART behind it; tty0 is no serial port at all.
    Write(sys / "class/tty/ttyS1/type", "0\n");
    Write(sys / "class/tty/ttyS10/type", "4\n");
    fs::create_directories(sys / "class/tty/tty0");
    fs::create_directories(sys / "class/tty/ttyACM0");
    const std::vector<doctor::SerialPort> ports = doctor::SerialPorts(paths);
    std::vector<std::pair<std::string, std::string>> got;
    for (const doctor::SerialPort &port : ports) got.emplace_back(port.name, port.device);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"ttyACM0", ""}, {"ttyS10", "UART"}, {"ttyUSB0", "ACME Pad\\x1B[2J"}}));
}

} // namespace
