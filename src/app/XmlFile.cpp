/*
 * Loads XML files with pugixml, turning away anything but a regular file before pugixml opens it.
 * LoadXmlRoot then checks the root element's name and, when asked, that the root has a child. On
 * any failure it returns an empty node and puts a message starting with the file path into error.
 */
#include "app/XmlFile.h"

namespace tovarin {

pugi::xml_parse_result LoadXmlDocument(pugi::xml_document& document,
                                       const std::filesystem::path& file, unsigned options) {
    std::error_code error;
    // A missing path reports status_file_not_found. A path that exists but is a folder or pipe
    // reports status_io_error and is never opened.
    if (!std::filesystem::is_regular_file(file, error)) {
        pugi::xml_parse_result result;
        result.status = std::filesystem::exists(file, error) ? pugi::status_io_error
                                                             : pugi::status_file_not_found;
        return result;
    }
    return document.load_file(file.c_str(), options);
}

pugi::xml_node LoadXmlRoot(pugi::xml_document& document, const std::filesystem::path& file,
                           std::string_view rootName, RootContent content, std::string& error,
                           unsigned options) {
    pugi::xml_parse_result parsed = LoadXmlDocument(document, file, options);
    if (!parsed) {
        error = file.string() + ": " + parsed.description();
        return {};
    }
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != rootName) {
        error = file.string() + ": the root element is not \"" + std::string(rootName) + "\"";
        return {};
    }
    // Any child node counts here, a text node included, not only a child element.
    if (content == RootContent::MustHaveChildren && !root.first_child()) {
        error = file.string() + ": the \"" + std::string(rootName) + "\" element is empty";
        return {};
    }
    return root;
}

} // namespace tovarin
