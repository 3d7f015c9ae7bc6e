// The device catalogue (devicesinfo.xml): categories, models and their
// attributes.
#include "FuzzSupport.h"
#include "catalogue/DeviceMnt.h"

using namespace tovarin;

// The input is written as devicesinfo.xml and loaded; only after a successful load is every listed
// model looked up again by its own key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto path = fuzz::WriteScratch("devicesinfo.xml", fuzz::AsText(data, size));
    CDeviceMnt catalogue;
    if (catalogue.LoadFile(path))
        for (const auto& category : catalogue.Categories())
            for (const CDeviceInfo* model : category->order)
                catalogue.ModelByKey(model->key);
    return 0;
}
