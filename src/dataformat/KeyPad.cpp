/*
 * Loads the keys of one key pad layout from its XML file, answers which key a click hits, and
 * turns clicks into key texts. Load reads each Data element's rectangle and hex keyValue, keeps
 * the low byte as Value and derives CodeText from that byte. Width, Height and KeyAt work only
 * from the loaded rectangles. KeyStrokeComposer keeps modifier bits between clicks and uses
 * ModifierBit to tell modifier keys from other keys.
 */
#include "dataformat/KeyPad.h"

#include "base/LanguageTable.h"
#include "base/XmlFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovarin {

namespace {

// std::atoi gives 0 for a missing or non-numeric attribute, so such a key gets a zero edge or
// size.
int DecimalAttribute(const pugi::xml_node& node, const char* name) {
    return std::atoi(node.attribute(name).value());
}

} // namespace

std::filesystem::path KeyPad::FileOf(const std::filesystem::path& configFolder,
                                     KeyPadLayout layout) {
    return configFolder / "keyboard" /
           (layout == KeyPadLayout::Us ? "keypad_us.xml" : "keypad_European.xml");
}

KeyPad KeyPad::Load(const std::filesystem::path& file, KeyPadLayout layout, std::string* error) {
    KeyPad pad;
    pad.m_layout = layout;
    pugi::xml_document document;
    std::string message;
    pugi::xml_node root =
        LoadXmlRoot(document, file, "KeyPadData", RootContent::MayBeEmpty, message);
    // On a failed load the pad keeps its layout but has no keys; error is written only when the
    // caller passed a pointer.
    if (!root) {
        if (error)
            *error = message;
        return pad;
    }
    // Data elements beyond the layout's key limit are ignored.
    std::size_t limit = layout == KeyPadLayout::Us ? kMaxUsKeys : kMaxEuropeanKeys;
    for (pugi::xml_node data : root.children("Data")) {
        if (pad.m_keys.size() >= limit)
            break;
        KeyboardKey key;
        key.Rect = {DecimalAttribute(data, "left"), DecimalAttribute(data, "top"),
                    DecimalAttribute(data, "width"), DecimalAttribute(data, "height")};
        // keyValue is read as hex, and a missing attribute gives 0. Example: "1A04" gives KeyCode
        // 0x1A04, Value 0x04 and CodeText "04".
        key.KeyCode =
            static_cast<unsigned>(std::strtoul(data.attribute("keyValue").value(), nullptr, 16));
        key.Value = static_cast<std::uint8_t>(key.KeyCode & 0xFF);
        key.BottomText = data.attribute("bottomtext").value();
        char code[4];
        // "%02X" of one byte is two upper-case digits, which fit the four-character buffer with
        // the terminator.
        std::snprintf(code, sizeof code, "%02X", key.Value);
        key.CodeText = code;
        key.ShortName = key.BottomText;
        key.DisplayText = key.CodeText;
        pad.m_keys.push_back(std::move(key));
    }
    return pad;
}

KeyNameMap KeyPad::GetKeyNameMap() const {
    KeyNameMap map;
    // When keys share a code text, the first key's byte is kept, because std::map::emplace leaves
    // an existing key unchanged.
    for (const KeyboardKey& key : m_keys)
        map.emplace(key.CodeText, key.Value);
    return map;
}

int KeyPad::Width() const {
    int width = 0;
    for (const KeyboardKey& key : m_keys)
        width = std::max(width, key.Rect.Left + key.Rect.Width);
    // With no keys, the size is 2.
    return width + 2;
}

int KeyPad::Height() const {
    int height = 0;
    for (const KeyboardKey& key : m_keys)
        height = std::max(height, key.Rect.Top + key.Rect.Height);
    return height + 2;
}

const KeyboardKey* KeyPad::KeyAt(int x, int y) const {
    if (m_layout == KeyPadLayout::Us) {
        // Integer scaling truncates. Example: x 83 becomes 100 and x 84 becomes 101.
        x = x * 100 / kUsScalePercent;
        y = y * 100 / kUsScalePercent;
    }
    // Keys are tested in file order and the first hit wins, so overlapping rectangles resolve to
    // the earlier key. A point on a right or bottom edge is outside the key.
    for (const KeyboardKey& key : m_keys)
        if (key.Rect.Contains(x, y))
            return &key;
    return nullptr;
}

int KeyPad::ModifierBit(const std::string& codeText) {
    // Six code texts map to one bit each, 1 to 32, so several modifiers combine in one byte. The
    // comparison is exact, so lower-case hex does not match.
    static const std::pair<const char*, int> kModifiers[] = {{"2C", 1}, {"39", 2},  {"3C", 4},
                                                             {"3E", 8}, {"3A", 16}, {"40", 32}};
    for (const auto& [code, bit] : kModifiers)
        if (codeText == code)
            return bit;
    return 0;
}

std::string KeyPad::Title(KeyPadLayout layout) {
    return layout == KeyPadLayout::Us ? LookupText("ID_KEYBOARD_US", "US Keyboard")
                                      : LookupText("ID_KEYBOARD_EUROPEAN", "European Keyboard");
}

std::optional<std::string> KeyStrokeComposer::Click(const KeyboardKey& key) {
    // Clicking a modifier twice sets its bit only once; nothing is typed until a non-modifier key
    // is clicked.
    if (int bit = KeyPad::ModifierBit(key.CodeText)) {
        m_modifiers |= bit;
        return std::nullopt;
    }
    char text[8];
    // Example: bits 1 and 4, then key "04", give "0504". The state is cleared before returning, so
    // the next key starts from 0.
    std::snprintf(text, sizeof text, "%02X", m_modifiers & 0xFF);
    m_modifiers = 0;
    return text + key.CodeText;
}

} // namespace tovarin
