/*
 * Converts the kept memories of simulated scanners to and from one XML document. Its root is
 * ScannerSimState, holding one Scanner element per serial attribute, each with a Stored and a
 * UserDefaults child. Each child holds Value elements (name and value attributes) and DataFormat
 * elements (slot and entry attributes). Reading rebuilds the data formats by writing them out as
 * value text and handing that to DataFormats::FromValueText. Writing builds the whole document in
 * memory and passes the text to WriteFileAtomically, so the file on disk is replaced in one step.
 */
#include "StateFile.h"

#include "base/AtomicFile.h"

#include <pugixml.hpp>
#include <sstream>

namespace tovarin::sim {

namespace {

// Fills an existing memory. A missing node has no children, so it adds no values and gives the
// formats of empty text. A repeated Value name keeps the last value read.
void ReadMemory(const pugi::xml_node& node, ScannerMemory& memory) {
    for (pugi::xml_node value : node.children("Value"))
        memory.values[value.attribute("name").value()] = value.attribute("value").value();
    // Each DataFormat element becomes one line of value text, e.g. slot 2 and entry X give "Data
    // Format 2:X;\r\n", and the joined lines are parsed at once.
    std::string formats;
    for (pugi::xml_node entry : node.children("DataFormat"))
        formats += std::string("Data Format ") + entry.attribute("slot").value() + ":" +
                   entry.attribute("entry").value() + ";\r\n";
    memory.formats = DataFormats::FromValueText(formats);
}

// Slots are numbered by their index in Slots(), so every entry of a slot gets that index as its
// slot attribute, and an empty slot writes no element.
void WriteMemory(pugi::xml_node node, const ScannerMemory& memory) {
    for (const auto& [name, value] : memory.values) {
        pugi::xml_node element = node.append_child("Value");
        element.append_attribute("name") = name.c_str();
        element.append_attribute("value") = value.c_str();
    }
    const auto& slots = memory.formats.Slots();
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        for (const std::string& entry : slots[slot]) {
            pugi::xml_node element = node.append_child("DataFormat");
            element.append_attribute("slot") = static_cast<unsigned>(slot);
            element.append_attribute("entry") = entry.c_str();
        }
}

} // namespace

// An error from the existence check counts as a missing file and gives an empty map with no
// message. A parse failure or a wrong root element gives an empty map plus the message.
std::map<std::string, KeptScanner> ReadStateFile(const std::filesystem::path& file,
                                                 std::string& error) {
    std::map<std::string, KeptScanner> scanners;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return scanners;
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(file.c_str());
    if (!result || std::string(document.document_element().name()) != "ScannerSimState") {
        error = "cannot read the state file " + file.string() +
                (result ? ": the root element is not ScannerSimState"
                        : std::string(": ") + result.description());
        return scanners;
    }
    for (pugi::xml_node node : document.document_element().children("Scanner")) {
        // A Scanner element without a serial attribute is keyed by the empty string. Repeated
        // serials share one entry, and their values are read into it one after another.
        KeptScanner& kept = scanners[node.attribute("serial").value()];
        ReadMemory(node.child("Stored"), kept.stored);
        ReadMemory(node.child("UserDefaults"), kept.userDefaults);
    }
    return scanners;
}

// Serials come out in the map's sorted order, and the text is indented with one space per level.
std::string WriteStateFile(const std::filesystem::path& file,
                           const std::map<std::string, KeptScanner>& scanners) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("ScannerSimState");
    for (const auto& [serial, kept] : scanners) {
        pugi::xml_node node = root.append_child("Scanner");
        node.append_attribute("serial") = serial.c_str();
        WriteMemory(node.append_child("Stored"), kept.stored);
        WriteMemory(node.append_child("UserDefaults"), kept.userDefaults);
    }
    std::ostringstream text;
    document.save(text, " ");
    return WriteFileAtomically(file, text.str());
}

} // namespace tovarin::sim
