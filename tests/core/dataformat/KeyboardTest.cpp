// The keyboards' keys and names: CharToByte of every key of both keyboards,
// the ASCII keyboard's click grid, the shipped key pads and the modifier
// state that makes the key strokes' texts.
#include "dataformat/AsciiKeyboard.h"
#include "dataformat/KeyPad.h"
#include "dataformat/ParameterText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <set>

namespace tovarin {
namespace {

// Folder of the shipped key pad files; the macro is a string literal, so the path is joined at
// compile time and KeyPad::FileOf picks each layout's file inside it.
const std::filesystem::path kConfig = TOVARIN_DATA_DIR "/Config";

// Covers all 256 keys of the ASCII keyboard: each key sits at the index equal to its byte, and its
// display text maps back to that byte through the name map.
TEST(AsciiKeyboard, EveryKeyNameTurnsIntoItsByte) {
    const KeyNameMap& names = AsciiKeyboard::GetKeyNameMap();
    // The map is keyed by name, so a duplicated name would leave fewer than 256 entries.
    EXPECT_EQ(names.size(), 256u); // no two keys share a name
    for (int value = 0; value < 256; ++value) {
        const KeyboardKey& key = AsciiKeyboard::Keys()[value];
        EXPECT_EQ(key.Value, value);
        EXPECT_EQ(CharToByte(key.DisplayText, names), unsigned(value)) << key.DisplayText;
        // TextToHex of a single key name gives exactly the two hex digits of its byte, e.g. "[
        // CR]" gives the hex of 0x0D.
        EXPECT_EQ(TextToHex(key.DisplayText, names), BytesToHex(std::string(1, char(value))))
            << key.DisplayText;
    }
    // Control codes show as a bracketed name after a space, printable ASCII as itself, and 0x80 to
    // 0xFF as bracketed lowercase hex.
    const std::pair<int, const char*> texts[] = {
        {0x00, "[ NULL]"}, {0x0D, "[ CR]"},  {0x0E, "[ SO]"},  {0x20, "[ SPC]"}, {0x21, "!"},
        {0x7E, "~"},       {0x7F, "[ DEL]"}, {0x80, "[0x80]"}, {0xAB, "[0xab]"}, {0xFF, "[0xff]"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(AsciiKeyboard::DisplayText(static_cast<std::uint8_t>(value)), text);
    // Short names exist for named control keys such as ESC and DEL; 0x90 has none.
    EXPECT_EQ(AsciiKeyboard::Keys()[0x1B].ShortName, "ESC");
    EXPECT_EQ(AsciiKeyboard::Keys()[0x7F].ShortName, "DEL");
    EXPECT_EQ(AsciiKeyboard::Keys()[0x90].ShortName, "");
    // Not a key name: the first character counts.
    EXPECT_EQ(CharToByte("[ cr]", names), unsigned('['));
    EXPECT_EQ(CharToByte("AB", names), unsigned('A'));
}

// Together the cases fix a grid of 16 columns 36 pixels wide and 8 rows 31 pixels tall: (37,41) is
// column 1, (1,72) is row 1 and so index 16, (575,288) is the last key 127, and y 39 or y 289
// miss.
TEST(AsciiKeyboard, ClickSelectsTheKeyOfTheGrid) {
    struct Click {
        int x, y;
        std::optional<int> index;
    };
    const Click clicks[] = {{1, 41, 0},
                            {36, 71, 0},
                            {37, 41, 1},
                            {1, 72, 16},
                            {13 * 36 + 2, 41, 13},
                            {575, 40 + 8 * 31, 127},
                            {10, 40, 0},
                            {10, 20, std::nullopt},
                            {10, 41 + 8 * 31, std::nullopt},
                            {0, 50, 0},
                            {10, 39, std::nullopt}};
    for (const Click& click : clicks)
        EXPECT_EQ(AsciiKeyboard::KeyIndexAt(click.x, click.y), click.index)
            << click.x << "," << click.y;
    // The CR key of page 0 is row 0, column 13; it inserts "[ CR]".
    EXPECT_EQ(AsciiKeyboard::KeyOf(0, 13).DisplayText, "[ CR]");
    // A page holds 128 keys, so page 1 begins at byte 0x80.
    EXPECT_EQ(AsciiKeyboard::KeyOf(1, 0).DisplayText, "[0x80]");
}

// For each shipped layout: it loads without error, holds the expected number of keys, gives each
// key a unique two-digit code and is hit at every key's centre.
TEST(KeyPad, ShippedLayoutsHaveEveryKeyOnceWithModifiers) {
    for (KeyPadLayout layout : {KeyPadLayout::Us, KeyPadLayout::European}) {
        std::string error;
        KeyPad pad = KeyPad::Load(KeyPad::FileOf(kConfig, layout), layout, &error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(pad.Keys().size(), layout == KeyPadLayout::Us ? 104u : 105u);
        KeyNameMap names = pad.GetKeyNameMap();
        // The map is keyed by code text, so duplicate codes would make it smaller than the key
        // list.
        EXPECT_EQ(names.size(), pad.Keys().size()) << "two keys share a code";
        std::set<std::string> modifiers;
        for (const KeyboardKey& key : pad.Keys()) {
            EXPECT_EQ(CharToByte(key.CodeText, names), key.Value) << key.CodeText;
            EXPECT_EQ(key.CodeText.size(), 2u);
            EXPECT_FALSE(key.BottomText.empty());
            EXPECT_GT(key.Rect.Width, 0);
            // Every key is hit at its centre, and by no earlier key.
            int cx = key.Rect.Left + key.Rect.Width / 2, cy = key.Rect.Top + key.Rect.Height / 2;
            // The test probes the US pad at 83 percent of the Rect centre, rounded up: a centre of
            // 101 becomes (8383+99)/100 = 84.
            if (layout == KeyPadLayout::Us) {
                cx = (cx * 83 + 99) / 100;
                cy = (cy * 83 + 99) / 100;
            }
            // KeyAt must return this key and not an earlier one that overlaps its centre.
            const KeyboardKey* hit = pad.KeyAt(cx, cy);
            ASSERT_NE(hit, nullptr) << key.BottomText;
            EXPECT_EQ(hit->CodeText, key.CodeText) << key.BottomText;
            if (KeyPad::ModifierBit(key.CodeText))
                modifiers.insert(key.CodeText);
        }
        // Exactly these six codes have a modifier bit.
        EXPECT_EQ(modifiers, (std::set<std::string>{"2C", "39", "3A", "3C", "3E", "40"}));
        EXPECT_GT(pad.Width(), 500);
        EXPECT_EQ(pad.KeyAt(pad.Width() + 50, 5), nullptr);
    }
}

// Loading stops at the layout's key count, skips elements that are not Data, reads keyValue as hex
// and keeps only its low byte, and fails with an error naming the file.
TEST(KeyPad, FileRulesAndLimits) {
    test::TempFolder folder;
    std::string many = "<KeyPadData>";
    // Builds 110 keys 10 pixels apart; keyValue is 0x100+i, e.g. i=5 gives "105" and i=20 gives
    // "114", so each low byte is i.
    for (int i = 0; i < 110; ++i)
        many += "<Data left=\"" + std::to_string(i * 10) +
                "\" top=\"0\" width=\"9\" height=\"9\" keyValue=\"1" + (i < 16 ? "0" : "") +
                [&] {
                    // Four bytes hold the widest value, "6D" for i=109, plus the terminator.
                    char hex[4];
                    std::snprintf(hex, sizeof hex, "%X", i);
                    return std::string(hex);
                }() +
                "\" bottomtext=\"k\"/><Other/>";
    many += "</KeyPadData>";
    auto file = folder.Write("many.xml", many);
    EXPECT_EQ(KeyPad::Load(file, KeyPadLayout::Us).Keys().size(), 104u);
    EXPECT_EQ(KeyPad::Load(file, KeyPadLayout::European).Keys().size(), 105u);
    // keyValue 0x104: its low byte is the key's byte.
    KeyPad pad = KeyPad::Load(folder.Write("one.xml", "<KeyPadData><Data keyValue=\"104\" "
                                                      "width=\"5\" height=\"5\"/></KeyPadData>"),
                              KeyPadLayout::European);
    ASSERT_EQ(pad.Keys().size(), 1u);
    EXPECT_EQ(pad.Keys()[0].Value, 0x04);
    EXPECT_EQ(pad.Keys()[0].CodeText, "04");
    EXPECT_EQ(pad.Keys()[0].Rect.Left, 0); // missing attributes read as 0
    EXPECT_EQ(pad.Width(), 7);
    // Wrong root, an unclosed tag and an empty file each give no keys.
    for (const char* bad : {"<Other/>", "<KeyPadData", ""}) {
        std::string error;
        auto path = folder.Write("bad.xml", bad);
        EXPECT_TRUE(KeyPad::Load(path, KeyPadLayout::Us, &error).Keys().empty()) << bad;
        EXPECT_NE(error.find("bad.xml"), std::string::npos) << error;
    }
    std::string error;
    // A file that does not exist also gives no keys and a non-empty error.
    EXPECT_TRUE(KeyPad::Load(folder.Path() / "none.xml", KeyPadLayout::Us, &error).Keys().empty());
    EXPECT_FALSE(error.empty());
}

// A key with nothing but its code text, which is all these composer cases use.
KeyboardKey PadKey(const char* code) {
    KeyboardKey key;
    key.CodeText = code;
    return key;
}

// Modifier clicks return nothing and set one bit each; the next ordinary key returns the modifier
// byte followed by the key code, and a repeated modifier sets its bit only once, so 2C twice still
// gives 01.
TEST(KeyStrokeComposer, ModifiersPrefixTheNextKey) {
    struct Case {
        std::vector<const char*> clicks;
        const char* typed;
    };
    const Case cases[] = {
        {{"04"}, "0004"},
        {{"3C", "04"}, "0404"},
        {{"2C", "39", "04"}, "0304"},
        {{"3A", "40", "3E", "1F"}, "381F"},
        {{"2C", "2C", "04"}, "0104"},
    };
    for (const Case& c : cases) {
        KeyStrokeComposer composer;
        std::optional<std::string> typed;
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            typed = composer.Click(PadKey(c.clicks[i]));
            // Every click before the last must return nothing.
            if (i + 1 < c.clicks.size()) {
                EXPECT_FALSE(typed) << c.clicks[i];
            }
        }
        EXPECT_EQ(typed.value_or("none"), c.typed);
        // Typing a key clears the modifiers.
        EXPECT_EQ(composer.Modifiers(), 0);
        // The state starts over after a key.
        EXPECT_EQ(composer.Click(PadKey("04")).value_or(""), "0004");
    }
}

} // namespace
} // namespace tovarin
