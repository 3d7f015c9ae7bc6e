/*
 * Carries the behaviour of catalogue models and categories: pictures are read through the shared
 * PictureCache, display names come from the language table, and AddModel keeps a category's key
 * map and file-order list in step.
 */
#include "catalogue/DeviceInfo.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "catalogue/PictureCache.h"

namespace tovarin {

Picture LoadPicture(const std::string& path) {
    Picture picture;
    // An empty path gives an empty picture without touching the cache.
    if (!path.empty())
        picture.bytes = PictureCache::Instance().Read(path);
    return picture;
}

std::string CDeviceInfo::DisplayName() const {
    return LookupText(langID, name);
}

void CopyModel(const CDeviceInfo& source, CDeviceInfo& target, bool placeholder) {
    // Copying a model onto itself only refreshes its picture.
    if (&source != &target) {
        target.langID = source.langID;
        target.imagePath = source.imagePath;
        target.barcode = source.barcode;
        target.link = source.link;
        target.ctrllink = source.ctrllink;
        target.lua = source.lua;
        target.setupCommand = source.setupCommand;
        target.name = source.name;
        target.matchedName = source.matchedName;
        target.key = source.key;
    }
    if (placeholder)
        target.imagePath =
            (AppEnvironment::Instance().Path("Images") / "unknowndevice.png").string();
    // The picture is never copied; it is read again from the final imagePath.
    target.picture = LoadPicture(target.imagePath);
}

bool CDeviceCategory::AddModel(std::unique_ptr<CDeviceInfo> model) {
    if (!model || model->key.empty() || models.count(model->key))
        return false;
    // The pointer is taken before the move; the map owns the model and order only points into it.
    CDeviceInfo* raw = model.get();
    models.emplace(raw->key, std::move(model));
    order.push_back(raw);
    return true;
}

} // namespace tovarin
