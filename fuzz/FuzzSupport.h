// Shared pieces of the fuzz targets: a scratch folder for inputs that the
// code under test reads from files, and the program folder the loaders look
// in. One fuzzing process, one thread.
#pragma once

#include "base/AppEnvironment.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tovarin::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process (in /dev/shm when it exists, so the inputs need
// no disk), removed at exit.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
        auto path = base / ("tovarin-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Config");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        return path;
    }();
    return folder;
}

inline std::filesystem::path WriteScratch(const std::string& name, std::string_view bytes) {
    auto path = Scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The shipped data of the source tree.
inline std::filesystem::path ShippedConfig() {
    return std::filesystem::path(TOVARIN_SOURCE_DIR) / "data" / "Config";
}

// Points the program folder at the scratch folder, whose Config holds the
// shipped files named (copied once) beside the fuzzed ones.
inline void UseScratchProgramFolder(std::initializer_list<const char*> shipped = {}) {
    for (const char* name : shipped)
        std::filesystem::copy_file(ShippedConfig() / name, Scratch() / "Config" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    AppEnvironment::Instance().Initialise({"tovarin"});
    AppEnvironment::Instance().SetProgramFolder(Scratch());
}

} // namespace tovarin::fuzz
