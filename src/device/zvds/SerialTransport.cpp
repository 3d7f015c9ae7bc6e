// Serial transport: termios I/O on a non-blocking descriptor, an exclusive
// flock so a port held by another program is refused (error 5; a port this
// process holds through PortLock.h is taken under that hold's lock), and an
// eventfd that wakes a waiting read when the connection is closed.
#include "device/zvds/AccessAdvice.h"
#include "device/zvds/PortLock.h"
#include "device/zvds/SerialLine.h"
#include "device/zvds/Transport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace tovarin::zvds {

namespace {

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
        // A driver may quietly keep what it cannot do (a pseudo-terminal
        // stays at 8 bits without parity): report what the port really took.
        return ApplyLineSettings(m_fd, settings, true).empty();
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
    SetLastSerialOpenProblem({});
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        error = OpenErrorCode(openError);
        if (openError == EACCES || openError == EPERM)
            SetLastSerialOpenProblem(NoPermissionText(path, "dialout"));
        return nullptr;
    }
    // While this process holds the port (PortLock.h) the hold's lock covers
    // this descriptor too; a second flock of our own would refuse it.
    if (!PortHeldHere(path) && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = OpenErrorCode(errno == EWOULDBLOCK ? EBUSY : errno);
        close(fd);
        return nullptr;
    }
    termios original;
    if (tcgetattr(fd, &original) != 0) {
        SetLastSerialOpenProblem("not a serial port (" + std::string(std::strerror(errno)) + ")");
        error = ZVDS_ERROR_INVALID_PARAMS;
        close(fd);
        return nullptr;
    }
    // The speed must hold; the data format is what the driver makes of it.
    if (std::string problem = ApplyLineSettings(fd, settings, false); !problem.empty()) {
        SetLastSerialOpenProblem(problem);
        error = ZVDS_ERROR_INVALID_PARAMS;
        tcsetattr(fd, TCSANOW, &original);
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
