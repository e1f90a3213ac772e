// The PC speaker through the Linux console's tone ioctl. Only a virtual
// console has it, and the kernel allows it on the process's own controlling
// terminal, so it is tried on /dev/tty alone.
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "speaker/speaker_backends.h"
#include "speaker/speaker_device.h"

namespace {

constexpr uint32_t kTimerHz = 1193180;  // the PC's timer, divided down to the tone

void console_sound(int fd, uint32_t hz) {
    unsigned long divisor = 0;
    if (hz != 0) divisor = hz >= kTimerHz ? 1 : kTimerHz / hz;
    ioctl(fd, KIOCSOUND, divisor);
}

// KDGETMODE answers only on a virtual console: not on a pseudo-terminal
// (xterm, tmux, SSH) and not on a serial line.
bool is_virtual_console(int fd) {
    int mode = 0;
    return ioctl(fd, KDGETMODE, &mode) == 0;
}

}  // namespace

std::unique_ptr<Speaker> open_console_speaker(Clock& clock) {
    int fd = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    if (!is_virtual_console(fd)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<DeviceSpeaker>(fd, console_sound, clock);
}
