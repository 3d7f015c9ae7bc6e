// Gives each scanner found online a model of the catalogue: the best match
// for the product name it reported, else the first model of the first
// non-empty category shown with the unknown-device picture. The link keeps
// its own copy. Plain C++; run on the ui thread after the enumeration.
#pragma once

#include <string>

namespace tovarin {

class CDeviceMnt;
class CZADaruVuzovuMnt;
struct DeviceLink;

// The name matched and shown for a scanner that reported no product name.
inline constexpr const char* kUnnamedProduct = "uTovarin";

// Gives the link a model (or none with an empty catalogue).
void GiveLinkModel(DeviceLink& link, CDeviceMnt& catalogue);
// Every link of the manager, then the links without a model are removed.
void GiveLinksModels(CZADaruVuzovuMnt& manager, CDeviceMnt& catalogue);

} // namespace tovarin
