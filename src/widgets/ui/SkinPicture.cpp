/*
 * Loads pictures from the program's Images folder and from in-memory file bytes into wx images,
 * scales them to fit a box and builds the program's icon bundle. Load failures give invalid images
 * with wx logging silenced, so callers test IsOk instead of handling errors.
 */
#include "widgets/ui/SkinPicture.h"

#include "base/AppEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <wx/log.h>
#include <wx/mstream.h>

namespace tovarin {

wxImage LoadSkinImage(const std::string& name) {
    wxImage image;
    std::filesystem::path path = AppEnvironment::Instance().Path("Images") / name;
    std::error_code ec;
    // A missing file returns an empty image without calling wx's loader.
    if (!std::filesystem::exists(path, ec))
        return image;
    wxLogNull quiet; // a broken picture leaves the place empty, no log window
    image.LoadFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_ANY);
    return image;
}

wxBitmap LoadSkinPicture(const std::string& name) {
    wxImage image = LoadSkinImage(name);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImage DecodePicture(const std::string& bytes) {
    wxImage image;
    if (bytes.empty())
        return image;
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}

wxBitmap FitImage(const wxImage& image, int width, int height) {
    if (!image.IsOk() || width <= 0 || height <= 0)
        return wxBitmap();
    // The smaller of the two ratios keeps the proportions. A 400x200 image in a 100x100 box gets a
    // scale of 0.25 and becomes 100x50. The max(1, ...) below keeps a very thin image at least one
    // pixel wide or high.
    double scale = std::min(static_cast<double>(width) / image.GetWidth(),
                            static_cast<double>(height) / image.GetHeight());
    int w = std::max(1, static_cast<int>(image.GetWidth() * scale));
    int h = std::max(1, static_cast<int>(image.GetHeight() * scale));
    // An image that already has exactly the fitted size is not resampled.
    if (w == image.GetWidth() && h == image.GetHeight())
        return wxBitmap(image);
    return wxBitmap(image.Scale(w, h, wxIMAGE_QUALITY_HIGH));
}

wxIconBundle ProgramIcons() {
    wxIconBundle icons;
    const wxImage image = LoadSkinImage("tovarin.png");
    if (!image.IsOk())
        return icons;
    // Every size is scaled from the one picture to a square, whatever its own proportions.
    for (int side : {16, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image.Scale(side, side, wxIMAGE_QUALITY_HIGH)));
        icons.AddIcon(icon);
    }
    return icons;
}

} // namespace tovarin
