// Pictures for the windows: the skin pictures of the Images folder and the
// catalogue's pictures (file bytes) turned into bitmaps. Ui thread only.
#pragma once

#include <string>
#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

namespace tovarin {

// Images/<name> as a bitmap; an invalid bitmap when it is missing or broken.
wxBitmap LoadSkinPicture(const std::string& name);
wxImage LoadSkinImage(const std::string& name);

// A picture file's bytes decoded (any format wx reads); an invalid image when
// empty or unreadable.
wxImage DecodePicture(const std::string& bytes);

// The image scaled to fit a box of width x height, keeping its proportions.
wxBitmap FitImage(const wxImage& image, int width, int height);

// The program's icon (Images/tovarin.png) in the sizes window managers use;
// empty when the picture is missing.
wxIconBundle ProgramIcons();

} // namespace tovarin
