// A serial port stand-in for the doctor's tests: makes a pseudo-terminal,
// keeps its slave open the way the mode says, prints the slave's path and
// holds it until its standard input closes.
//   port_holder free   only the master open (a free port)
//   port_holder open   the slave open, nothing more
//   port_holder excl   the slave in exclusive mode (TIOCEXCL)
//   port_holder flock  the slave locked with flock
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "";
    const bool free = std::strcmp(mode, "free") == 0;
    if (!free && std::strcmp(mode, "open") != 0 && std::strcmp(mode, "excl") != 0 && std::strcmp(mode, "flock") != 0) {
        std::fprintf(stderr, "usage: port_holder free|open|excl|flock\n");
        return 64;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("port_holder: pseudo-terminal");
        return 1;
    }
    const char *slave = ptsname(master);
    const int fd = slave != nullptr ? open(slave, O_RDWR | O_NOCTTY) : -1;
    if (fd < 0) {
        std::perror("port_holder: slave");
        return 1;
    }
    // Opened once, so that the slave is set up as a port's device would be.
    if (free) close(fd);
    if (std::strcmp(mode, "excl") == 0 && ioctl(fd, TIOCEXCL) != 0) {
        std::perror("port_holder: TIOCEXCL");
        return 1;
    }
    if (std::strcmp(mode, "flock") == 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::perror("port_holder: flock");
        return 1;
    }
    std::printf("%s\n", slave);
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
