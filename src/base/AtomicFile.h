// Writes files that users keep (settings, saved configurations, logs,
// history) so that a crash or a full disk never leaves a half-written file:
// the content goes to a temporary file in the same folder, which is then
// renamed over the target. A symbolic link is followed and its final target
// replaced (the link stays); a folder, named pipe, device node or socket at
// the path is refused. Callable from any thread; two writers of one path
// must not overlap.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovarin {

// Returns an empty string on success, otherwise a message naming the path
// and the reason. Temporary files a killed writer left beside the target
// are removed first.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view content);

// The file a write to `path` replaces: the path itself, or the end of the
// chain of symbolic links it starts. Empty with `error` set (an errno value)
// when the chain loops or a link cannot be read.
std::filesystem::path WriteTarget(const std::filesystem::path& path, int& error);

// The marker every temporary file of WriteFileAtomically has in its name
// (".<name>.tovarin-tmp.XXXXXX").
inline constexpr std::string_view kTemporaryMarker = ".tovarin-tmp.";

} // namespace tovarin
