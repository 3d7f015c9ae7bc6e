/*
 * Loads the symbology list from its XML file and looks symbologies up by identifier, with the
 * built-in first entry standing in for an unknown one.
 */
#include "dataformat/SymbologyList.h"

#include "base/XmlFile.h"

namespace tovarin {

SymbologyList SymbologyList::Load(const std::filesystem::path& file, std::string* error) {
    SymbologyList list;
    pugi::xml_document document;
    std::string message;
    pugi::xml_node root = LoadXmlRoot(document, file, "setting", RootContent::MayBeEmpty, message);
    if (!root) {
        if (error)
            *error = message;
        return list;
    }
    for (pugi::xml_node node : root.child("Symbologies").children("node"))
        list.m_items.push_back({node.attribute("name").value(), node.attribute("value").value()});
    return list;
}

std::size_t SymbologyList::IndexOf(std::string_view id) const {
    for (std::size_t index = 0; index < m_items.size(); ++index)
        if (m_items[index].Id == id)
            return index;
    return 0;
}

std::string SymbologyList::NameOf(std::string_view id) const {
    std::size_t index = IndexOf(id);
    // m_items starts with one entry and is only appended to, so [0] exists. Index 0 means either
    // the first entry or an unknown id, and comparing with the first id tells the two apart: "999"
    // gives "All Symbologies", while an unknown "ABC" gives "ABC".
    return index == 0 && id != m_items[0].Id ? std::string(id) : m_items[index].Name;
}

} // namespace tovarin
