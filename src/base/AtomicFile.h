// Writes files that users keep (settings, saved configurations, logs) so that
// a crash or a full disk never leaves a half-written file: the content goes to
// a temporary file in the same folder, which is then renamed over the target.
// Callable from any thread; two writers of one path must not overlap.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovarin {

// Returns an empty string on success, otherwise a message naming the path
// and the reason.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view content);

} // namespace tovarin
