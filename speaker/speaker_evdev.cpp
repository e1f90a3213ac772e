// The PC speaker through the kernel's input event device (the pcspkr
// module): an EV_SND / SND_TONE event starts a tone, a value of 0 stops it.
// Writing needs only write access to the device node, which a udev rule can
// grant to a group, so the program never needs to be setuid.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "speaker/speaker_backends.h"
#include "speaker/speaker_device.h"

namespace {

constexpr const char* kSpeakerByPath = "/dev/input/by-path/platform-pcspkr-event-spkr";
constexpr const char* kSpeakerName = "PC Speaker";

void evdev_sound(int fd, uint32_t hz) {
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = hz > INT_MAX ? INT_MAX : static_cast<int>(hz);
    ssize_t written = write(fd, &event, sizeof event);
    (void)written;  // a speaker that went away just stays silent
}

// The fixed udev name first, then every event device the kernel calls
// "PC Speaker" (systems without the by-path links).
std::vector<std::string> speaker_candidates() {
    std::vector<std::string> found{kSpeakerByPath};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", ec)) {
        std::string node = entry.path().filename().string();
        if (node.rfind("event", 0) != 0) continue;
        std::ifstream name_file(entry.path() / "device" / "name");
        std::string name;
        if (std::getline(name_file, name) && name == kSpeakerName) found.push_back("/dev/input/" + node);
    }
    return found;
}

}  // namespace

std::unique_ptr<Speaker> open_evdev_speaker(Clock& clock) {
    for (const std::string& path : speaker_candidates()) {
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) return std::make_unique<DeviceSpeaker>(fd, evdev_sound, clock);
    }
    return nullptr;
}
