// The block device a host directory lives on, from /proc/self/mountinfo.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calvo {

// The mount source ("/dev/sdb") of the file system holding 'path', when it
// is a device node; null otherwise (tmpfs, network file systems, ...).
std::optional<std::string> MountedDevicePath(const std::string& path);

// The device path of the line of a mountinfo text whose device number is
// major:minor, with mountinfo's octal escapes (\040 for a blank) undone.
std::optional<std::string> FindMountSource(std::string_view mountinfo, unsigned major, unsigned minor);

}  // namespace calvo
