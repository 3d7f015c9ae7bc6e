/*
 * Reads devicesinfo.xml into categories of models and answers lookups against them. LoadFile
 * builds every category into a local list and replaces m_categories only after the whole file has
 * parsed, so a failed load keeps the previous catalogue and sets m_lastError. Product names are
 * matched by substring after the maker prefix is stripped. FindModel prefers the longest key
 * within a category and the first category with any match, while SearchModels and ModelByKey only
 * read.
 */
#include "catalogue/DeviceMnt.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "base/Singleton.h"
#include "base/XmlFile.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

namespace tovarin {
namespace {

void EraseAll(std::string& text, const std::string& what) {
    // Each match is removed and the search resumes at the same position: "ZVS-A-ZVS-B" with "ZVS-"
    // becomes "A-B".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::filesystem::path ImagePath(const char* file) {
    return AppEnvironment::Instance().Path("Images") / file;
}

} // namespace

std::string StripMakerPrefix(std::string text) {
    // "ZVS-" goes first, so "ZVS-X100" becomes "X100" rather than "-X100".
    EraseAll(text, "ZVS-");
    EraseAll(text, "ZVS");
    return text;
}

CDeviceMnt& CDeviceMnt::Instance() {
    return Singleton<CDeviceMnt>::Instance();
}

void CDeviceMnt::DeleteInstance() {
    Singleton<CDeviceMnt>::Delete();
}

bool CDeviceMnt::Load() {
    return LoadFile(AppEnvironment::Instance().ConfigFile("devicesinfo.xml"));
}

bool CDeviceMnt::LoadFile(const std::filesystem::path& file) {
    pugi::xml_document document;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "Devices", RootContent::MustHaveChildren, m_lastError);
    if (!root)
        return false;
    std::vector<std::unique_ptr<CDeviceCategory>> categories;
    for (pugi::xml_node node : root.children("Category")) {
        auto category = std::make_unique<CDeviceCategory>();
        category->name = node.attribute("name").value();
        category->langID = node.attribute("langID").value();
        category->iconPath = ImagePath(node.attribute("icon").value()).string();
        category->key = node.attribute("key").value();
        for (pugi::xml_node device : node.children("Device")) {
            auto model = std::make_unique<CDeviceInfo>();
            model->langID = device.attribute("langID").value();
            model->imagePath = ImagePath(device.attribute("filename").value()).string();
            // A barcode attribute that is present but not a number reads as 0 through as_int; only
            // a missing one gives 1.
            model->barcode = device.attribute("barcode") ? device.attribute("barcode").as_int() : 1;
            model->link = device.attribute("link").value();
            model->ctrllink = device.attribute("ctrllink").value();
            model->lua = device.attribute("lua").value();
            if (device.attribute("SET"))
                model->setupCommand = device.attribute("SET").value();
            // A SET attribute that is present but empty also falls back to SETUPE.
            if (model->setupCommand.empty())
                model->setupCommand = "SETUPE";
            model->name = device.attribute("name").value();
            model->key = device.attribute("key").value();
            model->matchedName = model->key;
            // Models without a key are dropped before their picture is read.
            if (model->key.empty())
                continue;
            model->picture = LoadPicture(model->imagePath);
            // A later model whose key is already used is discarded by AddModel.
            category->AddModel(std::move(model));
        }
        category->icon = LoadPicture(category->iconPath);
        // The name attribute is the fallback when langID has no text.
        category->name = LookupText(category->langID, category->name);
        categories.push_back(std::move(category));
    }
    m_categories = std::move(categories);
    m_lastError.clear();
    return true;
}

bool CDeviceMnt::MatchModel(const std::string& productName, CDeviceInfo& model, bool loose) {
    // An exact key match leaves matchedName as it was; a substring match below records the product
    // name.
    if (model.key == productName)
        return true;
    std::string key = StripMakerPrefix(model.key);
    std::string product = StripMakerPrefix(productName);
    // Example: key "ZVS-X100" strips to "X100" and product "ZVS X100 Pro" to " X100 Pro", which
    // contains it, so the model matches.
    if (product.find(key) != std::string::npos) {
        model.matchedName = productName;
        return true;
    }
    // Loose matching also accepts the reverse, a product name inside the key.
    return loose && key.find(product) != std::string::npos;
}

const CDeviceInfo* CDeviceMnt::FindModel(const std::string& productName) {
    for (auto& category : m_categories) {
        CDeviceInfo* best = nullptr;
        for (CDeviceInfo* model : category->order) {
            if (!MatchModel(productName, *model, false))
                continue;
            // The longest key wins, so "X100PRO" beats "X100" for product "X100PRO"; on equal
            // lengths the earlier model in file order stays.
            if (!best || model->key.size() > best->key.size())
                best = model;
        }
        if (best)
            return best;
    }
    return nullptr;
}

bool CDeviceMnt::SearchModels(const std::string& text,
                              std::map<std::string, const CDeviceInfo*>& result) const {
    // Both sides are upper-cased byte by byte, so the search ignores the case of plain letters.
    std::string wanted = Upper(text);
    bool any = false;
    for (const auto& category : m_categories)
        for (const CDeviceInfo* model : category->order)
            if (Upper(model->key).find(wanted) != std::string::npos) {
                // emplace keeps the first model for a key already in result, including one left
                // there by an earlier call.
                result.emplace(model->key, model);
                any = true;
            }
    return any;
}

const CDeviceInfo* CDeviceMnt::ModelByKey(const std::string& key) const {
    // Categories are searched in file order; a key used in two categories gives the first one.
    for (const auto& category : m_categories) {
        auto found = category->models.find(key);
        if (found != category->models.end())
            return found->second.get();
    }
    return nullptr;
}

} // namespace tovarin
