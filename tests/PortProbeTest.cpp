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

TEST_F(PortTree, APseudoTerminalNoOneHoldsIsFree) {
    Drivers(PtySlaves());
    Process(kMinicom, "minicom"); // a process with nothing of the port's open
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    EXPECT_EQ(probe.state, State::Free) << probe.detail;
    EXPECT_EQ(probe.device, pts);
    EXPECT_TRUE(probe.staleLocks.empty());
}

TEST_F(PortTree, AProcessHoldingThePortOpenMakesItInUse) {
    Drivers(PtySlaves());
    Process(kMinicom, "pos\x1B]0;x\x07", pts);
    Process(kMinicom + 1, "other", "/dev/null");
    const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
    EXPECT_EQ(probe.state, State::InUse);
    EXPECT_EQ(probe.detail, "열어 두고 있습니다: 프로세스 99999991 (pos\\x1B]0;x\\x07)");
}

TEST_F(PortTree, OnlyASerialDeviceOrAPseudoTerminalIsOpened) {
    struct Case {
        const char *what;
        std::string device, drivers, sysClass; // sysClass: the class /dev/null's number has
        State state;
        std::string detail;
    };
    const std::vector<Case> cases{
        {"a class other than tty", "/dev/null", "", "mem", State::Absent, "/dev/null은(는) 직렬 포트가 아닙니다 (장치 종류 mem)"},
        {"a watchdog", "/dev/null", "", "watchdog", State::Absent,
         "/dev/null은(는) 직렬 포트가 아닙니다 (장치 종류 watchdog)"},
        {"a number neither list knows", pts, "", "", State::Absent, pts + "은(는) 직렬 포트가 아닙니다 (장치 종류 알 수 없음)"},
        {"a terminal, not a port", pts, "/dev/tty /dev/tty " + std::to_string(ptsMajor) + " 0-1048575 system:/dev/tty\n", "",
         State::Absent, pts + "은(는) 직렬 포트가 아닙니다 (터미널 system:/dev/tty)"},
        {"a serial driver's number", pts, "usbserial /dev/ttyUSB " + std::to_string(ptsMajor) + " 0-1048575 serial\n", "",
         State::Free, ""},
        {"the tty class where the kernel's list is missing", "/dev/null", "", "tty", State::Free, ""},
        {"a file", (fs::path(paths.lock) / "plain").string(), PtySlaves(), "", State::Absent, ""},
    };
    Write(fs::path(paths.lock) / "plain", "x");
    for (const Case &c : cases) {
        fs::remove_all(paths.proc);
        fs::remove_all(fs::path(paths.sys) / "dev");
        Drivers(c.drivers);
        if (!c.sysClass.empty()) Link(fs::path(paths.sys) / "dev/char/1:3/subsystem", "../../../class/" + c.sysClass);
        const doctor::PortProbe probe = doctor::ProbePort(c.device, {}, paths);
        EXPECT_EQ(probe.state, c.state) << c.what << ": " << probe.detail;
        if (!c.detail.empty()) EXPECT_EQ(probe.detail, c.detail) << c.what;
    }
}

TEST_F(PortTree, LockFiles) {
    struct Case {
        const char *what;
        std::string bytes;
        State state;
        std::string detail;
        bool stale; // a lock whose process is gone, with the pid it names (0: none)
        long stalePid;
    };
    const std::string live = "잠금 파일 " + LockName() + ": 프로세스 99999991 (minicom)";
    const std::vector<Case> cases{
        {"HDB text", "  99999991\n", State::InUse, live, false, 0},
        {"binary, as Kermit writes it", Binary(kMinicom), State::InUse, live, false, 0},
        {"a process that is gone", "  99999992\n", State::Free, "", true, kGone},
        {"no number", "garbage\n", State::Free, "", true, 0},
        {"empty", "", State::Free, "", true, 0},
    };
    Drivers(PtySlaves());
    Process(kMinicom, "minicom");
    for (const Case &c : cases) {
        Write(LockName(), c.bytes);
        const doctor::PortProbe probe = doctor::ProbePort(pts, {}, paths);
        EXPECT_EQ(probe.state, c.state) << c.what << ": " << probe.detail;
        if (!c.detail.empty()) EXPECT_EQ(probe.detail, c.detail) << c.what;
        ASSERT_EQ(probe.staleLocks.size(), c.stale ? 1u : 0u) << c.what;
        if (c.stale) {
            EXPECT_EQ(probe.staleLocks[0].file, LockName()) << c.what;
            EXPECT_EQ(probe.staleLocks[0].pid, c.stalePid) << c.what;
        }
    }
}

TEST_F(PortTree, ALinkSuchAsSerialByIdIsKnownByTheDeviceItPointsAt) {
    Drivers(PtySlaves());
    Process(kMinicom, "minicom");
    Write(LockName(), "  99999991\n");
    const fs::path byId = root / "dev/serial/by-id/usb-FTDI_Pad_A1-if00-port0";
    Link(byId, pts);
    const doctor::PortProbe locked = doctor::ProbePort(byId.string(), {}, paths);
    EXPECT_EQ(locked.state, State::InUse) << locked.detail;
    EXPECT_EQ(locked.device, byId.string());
    fs::remove(LockName());
    Process(kMinicom + 2, "cu", pts);
    const doctor::PortProbe held = doctor::ProbePort(byId.string(), {}, paths);
    EXPECT_EQ(held.detail, "열어 두고 있습니다: 프로세스 99999993 (cu)");
}

TEST(PortLock, TheBytesAsTheirWritersWriteThem) {
    const std::vector<std::pair<std::string, long>> cases{
        {"      1234\n", 1234}, {"195\n", 195}, {"1234", 1234}, {Binary(195), 195},  {Binary(-1), 0},
        {Binary(0), 0},       {"12 34\n", 0}, {"garbage", 0}, {"", 0},             {"99999999999\n", 0},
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
