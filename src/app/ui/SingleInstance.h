// The check for a second running Tovarin, named "uTovarin". The first
// instance holds the name until the process ends. Ui thread only.
#pragma once

namespace tovarin {

class SingleInstance {
public:
    // True when no other instance holds the name (this one now does).
    static bool Acquire();
    // Releases the name; tear-down and tests.
    static void Release();
};

} // namespace tovarin
