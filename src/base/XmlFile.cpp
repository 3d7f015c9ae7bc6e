#include "base/XmlFile.h"

#include "base/RegularFile.h"

#include <cstring>
#include <utility>

namespace tovarin {
namespace {

// Memory from pugixml's own allocator, so that the document can take the
// bytes over and parse them where they lie.
class PugiBuffer final : public ReadBuffer {
public:
    PugiBuffer() = default;
    PugiBuffer(const PugiBuffer&) = delete;
    PugiBuffer& operator=(const PugiBuffer&) = delete;
    ~PugiBuffer() { pugi::get_memory_deallocation_function()(m_bytes); }

    char* Resize(size_t size, size_t kept) override {
        char* bytes = static_cast<char*>(pugi::get_memory_allocation_function()(size));
        if (bytes && kept)
            std::memcpy(bytes, m_bytes, kept);
        pugi::get_memory_deallocation_function()(m_bytes);
        m_bytes = bytes;
        return bytes;
    }
    // Hands the bytes over: the caller frees them from now on.
    char* Release() { return std::exchange(m_bytes, nullptr); }

private:
    char* m_bytes = nullptr;
};

pugi::xml_parse_result Failure(pugi::xml_parse_status status) {
    pugi::xml_parse_result result;
    result.status = status;
    return result;
}

} // namespace

pugi::xml_parse_result LoadXmlDocument(pugi::xml_document& document,
                                       const std::filesystem::path& file, unsigned options) {
    // Read once with the regular-file check on the open file itself, so a
    // pipe put in the file's place between a check and the read cannot
    // block the load.
    PugiBuffer buffer;
    size_t length = 0;
    switch (ReadRegularFile(file.c_str(), buffer, length)) {
    case ReadFileResult::kOk:
        break;
    case ReadFileResult::kMissing:
        return Failure(pugi::status_file_not_found);
    case ReadFileResult::kNotRegular:
    case ReadFileResult::kError:
        return Failure(pugi::status_io_error);
    }
    // The buffer has a byte to spare: ended with a zero, as pugixml's own
    // file loading does, the last character of the file is parsed as well.
    char* bytes = buffer.Release();
    bytes[length] = '\0';
    return document.load_buffer_inplace_own(bytes, length + 1, options);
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
    if (content == RootContent::MustHaveChildren && !root.first_child()) {
        error = file.string() + ": the \"" + std::string(rootName) + "\" element is empty";
        return {};
    }
    return root;
}

} // namespace tovarin
