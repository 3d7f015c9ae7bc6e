// The key pad: the keys of one PC keyboard layout read from its file in
// Config/keyboard, the hit test of a click on its picture, and the modifier
// state that turns clicks into the four-digit key texts of the "Key Strokes"
// rule. Loading and clicks belong to the thread that owns the key pad (the
// ui thread for the window); the keys are plain data.
#pragma once

#include "dataformat/KeyboardKey.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovarin {

enum class KeyPadLayout { Us, European };

class KeyPad {
public:
    static constexpr std::size_t kMaxUsKeys = 104;
    static constexpr std::size_t kMaxEuropeanKeys = 105;
    // The US picture is drawn at 83 %; clicks are scaled back before the test.
    static constexpr int kUsScalePercent = 83;

    // The file of a layout inside the Config folder.
    static std::filesystem::path FileOf(const std::filesystem::path& configFolder,
                                        KeyPadLayout layout);
    // Reads the keys of a layout; a missing or unreadable file, or one whose
    // root is not KeyPadData, leaves the layout without keys and sets error.
    static KeyPad Load(const std::filesystem::path& file, KeyPadLayout layout,
                       std::string* error = nullptr);

    KeyPadLayout Layout() const { return m_layout; }
    const std::vector<KeyboardKey>& Keys() const { return m_keys; }
    // Code text of every key -> its byte.
    KeyNameMap GetKeyNameMap() const;
    // The window's size: 2 pixels beyond the right-most and lowest key.
    int Width() const;
    int Height() const;
    // The first key whose rectangle holds the point (picture coordinates
    // below the tab strip, as drawn; the US layout is scaled here).
    const KeyboardKey* KeyAt(int x, int y) const;
    // The modifier bit of a key's code text, 0 for other keys.
    static int ModifierBit(const std::string& codeText);
    static std::string Title(KeyPadLayout layout);

private:
    KeyPadLayout m_layout = KeyPadLayout::Us;
    std::vector<KeyboardKey> m_keys;
};

// What the key pad's clicks type: a modifier key sets its bit and types
// nothing; another key types "%02X%s" of the modifier state and its code
// text, and the state returns to 0.
class KeyStrokeComposer {
public:
    std::optional<std::string> Click(const KeyboardKey& key);
    int Modifiers() const { return m_modifiers; }

private:
    int m_modifiers = 0;
};

} // namespace tovarin
