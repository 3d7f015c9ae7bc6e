/*
 * Gives each enumerated scanner link a catalogue model by matching its product name against the
 * categories, then drops the links still without one. GiveLinkModel clears any earlier model
 * first, so it can run again on the same link.
 */
#include "catalogue/ui/LinkModels.h"

#include "catalogue/DeviceMnt.h"
#include "device/CZADaruVuzovuMnt.h"

namespace tovarin {

void GiveLinkModel(DeviceLink& link, CDeviceMnt& catalogue) {
    link.model.reset();
    link.modelKey.clear();
    link.modelName.clear();
    // The scanner's own product name is what identifies it; the placeholder
    // name stands in only when it reported none.
    if (link.productName.empty())
        link.productName = kUnnamedProduct;
    const std::string& product = link.productName;

    const CDeviceInfo* match = nullptr;
    const CDeviceInfo* remembered = nullptr;
    for (const auto& category : catalogue.Categories()) {
        if (category->models.empty())
            continue;
        CDeviceInfo* best = nullptr;
        for (CDeviceInfo* model : category->order) {
            // Within a category the matching model with the longest key wins. The strict
            // comparison keeps the earlier one on a tie, so keys AB and ABC both matching pick
            // ABC.
            if (CDeviceMnt::MatchModel(product, *model, false) &&
                (!best || model->key.size() > best->key.size()))
                best = model;
        }
        if (best) {
            match = best;
            break;
        }
        if (!remembered)
            remembered = category->models.begin()->second.get(); // first in key order
    }
    // Only a catalogue with no non-empty category leaves the link without a model.
    if (!match && !remembered)
        return;
    auto copy = std::make_shared<CDeviceInfo>();
    CopyModel(match ? *match : *remembered, *copy, match == nullptr);
    // The copy is named, keyed and matched by the scanner's own product name rather than the
    // catalogue entry's.
    copy->name = product;
    copy->key = product;
    copy->matchedName = product;
    link.modelKey = copy->key;
    link.modelName = copy->name;
    link.model = std::move(copy);
}

void GiveLinksModels(CZADaruVuzovuMnt& manager, CDeviceMnt& catalogue) {
    for (const auto& link : manager.Devices())
        GiveLinkModel(*link, catalogue);
    // This runs after every link has had its turn, so only links still without a model are
    // removed.
    manager.RemoveUnmatchedDevices();
}

} // namespace tovarin
