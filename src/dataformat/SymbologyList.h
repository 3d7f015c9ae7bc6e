// The symbologies a data format may name: "All Symbologies" ("999") and the
// entries of Symbologies.xml (root "setting", its first "Symbologies" child,
// one "node" with "name" and "value" per symbology), in file order. Loading
// reads one file; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

struct Symbology {
    std::string Name;
    std::string Id; // three characters
    bool operator==(const Symbology&) const = default;
};

class SymbologyList {
public:
    // Only "All Symbologies" when the file is missing, unreadable or has
    // another root; error then says why.
    static SymbologyList Load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::vector<Symbology>& Items() const { return m_items; }
    // The index of the first symbology with this identifier; 0 ("All
    // Symbologies") for an unknown one.
    std::size_t IndexOf(std::string_view id) const;
    // The name of an identifier; the identifier itself when unknown.
    std::string NameOf(std::string_view id) const;

private:
    std::vector<Symbology> m_items{{"All Symbologies", "999"}};
};

} // namespace tovarin
