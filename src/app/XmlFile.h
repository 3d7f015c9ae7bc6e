// Loading the program's XML files: parse a file and check its root element,
// with a message naming the file when either fails. Any thread.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace tovarin {

enum class RootContent { MayBeEmpty, MustHaveChildren };

// Parses the file into the document. Only a regular file is read: a folder
// or a pipe of that name fails at once (reading one would block, or take
// its size for a length to allocate).
pugi::xml_parse_result LoadXmlDocument(pugi::xml_document& document,
                                       const std::filesystem::path& file);

// The root element of the loaded document, or a null node with `error` set to
// "<file>: <reason>".
pugi::xml_node LoadXmlRoot(pugi::xml_document& document, const std::filesystem::path& file,
                           std::string_view rootName, RootContent content, std::string& error);

} // namespace tovarin
