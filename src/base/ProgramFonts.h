// Which face and heights the program's fonts use, chosen from the faces
// installed on the machine. Pure choice; the ui creates the fonts from it.
#pragma once

#include <string>
#include <vector>

namespace tovarin {

struct ProgramFontChoice {
    std::string face;
    int height = 16;       // pixel height of the two base fonts
    int largerHeight = 18; // pixel height of the larger bold font
};

// "微软雅黑" (also installed as "Microsoft YaHei") at 18 pixels, plus 6 for the
// larger font; otherwise a CJK-capable sans face of the machine, standing in
// for "Arial", at 16 pixels, plus 2. The choice of stand-in prefers the faces
// of the usual CJK font packages; with none of them, "Sans".
ProgramFontChoice ChooseProgramFont(const std::vector<std::string>& installedFaces);

} // namespace tovarin
