/*
 * Picks the interface font from the installed face names, matched exactly and case-sensitively:
 * the YaHei face first, then the listed CJK sans faces in order, then a generic "Sans".
 */
#include "base/ProgramFonts.h"

#include <algorithm>

namespace tovarin {

ProgramFontChoice ChooseProgramFont(const std::vector<std::string>& installedFaces) {
    auto installed = [&](const std::string& face) {
        return std::find(installedFaces.begin(), installedFaces.end(), face) !=
               installedFaces.end();
    };
    // Either name selects it, and the Chinese name is what is returned.
    if (installed("微软雅黑") || installed("Microsoft YaHei"))
        return {"微软雅黑", 18, 24};

    static const char* const kCjkSansFaces[] = {
        "Noto Sans CJK SC",  "Noto Sans SC",        "Source Han Sans SC", "WenQuanYi Micro Hei",
        "WenQuanYi Zen Hei", "Droid Sans Fallback", "Noto Sans CJK TC",   "AR PL UMing CN"};
    for (const char* face : kCjkSansFaces) {
        if (installed(face))
            return {face, 16, 18};
    }
    return {"Sans", 16, 18};
}

} // namespace tovarin
