// Rates without a B<rate> constant (14400, 128000, ...): termios2 with
// BOTHER. Kept in a file of its own: <asm/termbits.h> redefines what
// <termios.h> declares.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace tovarin::zvds {

int SetCustomBaud(int fd, int baud) {
    struct termios2 line;
    if (ioctl(fd, TCGETS2, &line) != 0)
        return errno;
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = static_cast<speed_t>(baud);
    line.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &line) == 0 ? 0 : errno;
}

int ReadBaud(int fd) {
    struct termios2 line;
    if (ioctl(fd, TCGETS2, &line) != 0)
        return 0;
    return static_cast<int>(line.c_ospeed);
}

} // namespace tovarin::zvds
