// Loading the program's XML files: parse a file and check its root element,
// with a message naming the file when either fails. Any thread.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace tovarin {

enum class RootContent { MayBeEmpty, MustHaveChildren };

// For files whose elements hold text only (the definition files): the text
// is stored in the element itself rather than in a child node of its own,
// which halves the nodes made and walked. Read such texts with
// child_value().
constexpr unsigned kDefinitionParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// Parses the file into the document. Only a regular file is read: a folder
// or a pipe of that name fails at once (reading one would block, or take
// its size for a length to allocate).
pugi::xml_parse_result LoadXmlDocument(pugi::xml_document& document,
                                       const std::filesystem::path& file,
                                       unsigned options = pugi::parse_default);

// The root element of the loaded document, or a null node with `error` set to
// "<file>: <reason>".
pugi::xml_node LoadXmlRoot(pugi::xml_document& document, const std::filesystem::path& file,
                           std::string_view rootName, RootContent content, std::string& error,
                           unsigned options = pugi::parse_default);

} // namespace tovarin
