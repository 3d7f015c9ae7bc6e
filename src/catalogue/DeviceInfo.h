// One model and one category of the device catalogue (devicesinfo.xml): the
// model's key, names, picture, definition file, script and switches. Plain
// data owned by CDeviceMnt; copies are handed to device links and to the
// settings state. Used on the thread that loaded the catalogue.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovarin {

// The bytes of a picture file as read from disk; empty when the file is
// missing. The windows decode it.
struct Picture {
    std::string bytes;
    bool Empty() const { return bytes.empty(); }
};

// Reads a picture file; an unreadable file gives an empty picture.
Picture LoadPicture(const std::string& path);

class CDeviceInfo {
public:
    std::string langID;    // key of the display name
    std::string imagePath; // Images folder joined with "filename"
    int barcode = 1;       // settings barcodes offered for the model
    std::string link;      // the model's definition file in Config
    std::string ctrllink;  // the model's control definition file
    std::string lua;       // the model's script in lua
    Picture picture;       // loaded from imagePath
    std::string setupCommand = "SETUPE";
    std::string name;        // display name
    std::string matchedName; // the key at load, the product name after a match
    std::string key;         // model key; never empty in a loaded catalogue

    // The name in the current language (falls back to "name").
    std::string DisplayName() const;
};

// Copies every field of source into target; with placeholder set the picture
// becomes the unknown-device picture. The picture is loaded from the path.
void CopyModel(const CDeviceInfo& source, CDeviceInfo& target, bool placeholder);

class CDeviceCategory {
public:
    std::string name; // translated at load from langID, "name" as fallback
    std::string langID;
    std::string iconPath;
    std::string key;
    Picture icon;
    // Model key -> model; the first model read under a key wins. Iterated
    // in file order through `order`.
    std::map<std::string, std::unique_ptr<CDeviceInfo>> models;
    std::vector<CDeviceInfo*> order;

    // Adds the model unless its key is empty or already present.
    bool AddModel(std::unique_ptr<CDeviceInfo> model);
};

} // namespace tovarin
