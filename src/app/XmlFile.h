// Loading the program's XML files: parse a file and check its root element,
// with a message naming the file when either fails. Any thread.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace tovarin {

enum class RootContent { MayBeEmpty, MustHaveChildren };

// The root element of the loaded document, or a null node with `error` set to
// "<file>: <reason>".
pugi::xml_node LoadXmlRoot(pugi::xml_document& document, const std::filesystem::path& file,
                           std::string_view rootName, RootContent content, std::string& error);

} // namespace tovarin
