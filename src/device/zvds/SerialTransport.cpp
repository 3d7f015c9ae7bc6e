// Serial transport: termios I/O on a non-blocking descriptor, an exclusive
// flock so a port held by another program is refused (error 5), and an
// eventfd that wakes a waiting read when the connection is closed.
#include "device/zvds/Transport.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace tovarin::zvds {

namespace {

bool BaudConstant(int baud, speed_t& speed) {
    static const struct {
        int baud;
        speed_t speed;
    } kRates[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& rate : kRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

// Raw 8-bit I/O with the record's line settings; false for values a port
// cannot take.
bool MakeTermios(const termios& base, const zvds_serial_settings& settings, termios& out) {
    speed_t speed;
    if (!BaudConstant(settings.baudRate, speed))
        return false;
    out = base;
    cfmakeraw(&out);
    cfsetispeed(&out, speed);
    cfsetospeed(&out, speed);
    out.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    out.c_cflag |= CLOCAL | CREAD;
    switch (settings.dataBits) {
    case 5:
        out.c_cflag |= CS5;
        break;
    case 6:
        out.c_cflag |= CS6;
        break;
    case 7:
        out.c_cflag |= CS7;
        break;
    case 8:
        out.c_cflag |= CS8;
        break;
    default:
        return false;
    }
    switch (settings.stopBits) {
    case 0:
        break;
    case 1: // 1.5 stop bits: the line uses 2, as Linux UARTs do for 5-bit words
    case 2:
        out.c_cflag |= CSTOPB;
        break;
    default:
        return false;
    }
    switch (settings.parity) {
    case 0:
        break;
    case 1:
        out.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        out.c_cflag |= PARENB;
        break;
    case 3:
        out.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        out.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    out.c_iflag &= ~(IXON | IXOFF | IXANY);
    out.c_cc[VMIN] = 1; // with O_NONBLOCK: EAGAIN when empty, 0 only at hang-up
    out.c_cc[VTIME] = 0;
    return true;
}

int OpenErrorCode(int err) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return ZVDS_ERROR_NOT_EXIST;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return ZVDS_ERROR_ACCESS_DENIED;
    default:
        return ZVDS_ERROR_COMMUNICATION;
    }
}

class SerialTransport final : public Transport {
public:
    SerialTransport(int fd, int wakeFd, const termios& original)
        : m_fd(fd), m_wakeFd(wakeFd), m_original(original) {}

    ~SerialTransport() override {
        tcsetattr(m_fd, TCSANOW, &m_original);
        close(m_fd); // also releases the flock
        close(m_wakeFd);
    }

    int ReadSome(uint8_t* buffer, int capacity, int waitMs, int32_t& error) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            ssize_t got = read(m_fd, buffer, static_cast<size_t>(capacity));
            if (got > 0)
                return static_cast<int>(got);
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // End of file or an I/O error: the port has gone away.
                error = ZVDS_ERROR_COMMUNICATION;
                return kFailed;
            }
            if (errno == EINTR)
                continue;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0)
                return 0;
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            int ready = poll(fds, 2, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                error = ZVDS_ERROR_COMMUNICATION;
                return kFailed;
            }
            if (fds[1].revents)
                return kClosed;
            if (fds[0].revents & (POLLERR | POLLNVAL)) {
                error = ZVDS_ERROR_COMMUNICATION;
                return kFailed;
            }
            // POLLIN or POLLHUP: the next read returns the data or the error.
        }
    }

    bool Write(const uint8_t* bytes, int count, int32_t& error) override {
        int done = 0;
        while (done < count) {
            ssize_t put = write(m_fd, bytes + done, static_cast<size_t>(count - done));
            if (put > 0) {
                done += static_cast<int>(put);
                continue;
            }
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0 && errno == EAGAIN) {
                // The output is full: wait for room, at most two seconds.
                pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
                int ready = poll(fds, 2, 2000);
                if (ready > 0 && !fds[1].revents && (fds[0].revents & POLLOUT))
                    continue;
                error = fds[1].revents ? ZVDS_ERROR_NOT_OPEN : ZVDS_ERROR_COMMUNICATION;
                return false;
            }
            error = ZVDS_ERROR_COMMUNICATION;
            return false;
        }
        return true;
    }

    void DiscardInput() override { tcflush(m_fd, TCIFLUSH); }

    bool ApplySerial(const zvds_serial_settings& settings) override {
        termios current;
        if (tcgetattr(m_fd, &current) != 0)
            return false;
        termios wanted;
        if (!MakeTermios(current, settings, wanted))
            return false;
        if (tcsetattr(m_fd, TCSANOW, &wanted) != 0)
            return false;
        // A driver may quietly keep what it cannot do (a pseudo-terminal
        // stays at 8 bits without parity): report what the port really took.
        termios taken;
        const tcflag_t lineBits = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
        return tcgetattr(m_fd, &taken) == 0 &&
               (taken.c_cflag & lineBits) == (wanted.c_cflag & lineBits) &&
               cfgetospeed(&taken) == cfgetospeed(&wanted);
    }

    void Wake() override {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    }

private:
    int m_fd;
    int m_wakeFd;
    termios m_original;
};

} // namespace

std::unique_ptr<Transport> OpenSerial(const std::string& path, const zvds_serial_settings& settings,
                                      int32_t& error) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = OpenErrorCode(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = OpenErrorCode(errno == EWOULDBLOCK ? EBUSY : errno);
        close(fd);
        return nullptr;
    }
    termios original;
    termios wanted;
    if (tcgetattr(fd, &original) != 0 || !MakeTermios(original, settings, wanted) ||
        tcsetattr(fd, TCSANOW, &wanted) != 0) {
        error = ZVDS_ERROR_INVALID_PARAMS;
        close(fd);
        return nullptr;
    }
    int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        error = ZVDS_ERROR_MALLOC;
        tcsetattr(fd, TCSANOW, &original);
        close(fd);
        return nullptr;
    }
    tcflush(fd, TCIFLUSH);
    return std::make_unique<SerialTransport>(fd, wakeFd, original);
}

} // namespace tovarin::zvds
