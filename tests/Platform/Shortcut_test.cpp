/*
 * Checks a shortcut, a key code with a modifier mask, in its stored text, its display text and its
 * links to X keysyms and Qt keys. fromStored() and stored() are inverses, while display() goes one
 * way and may leave details out. Shortcut::name() and KeyCodes have to cover the same codes, so a
 * key added to one must be added to the other.
 */
#include "Platform/KeyCodes.h"
#include "Platform/Shortcut.h"

#include <gtest/gtest.h>
#include <set>

using namespace kuvo;

namespace {

// 0x1000 | 0x800 | 0x200 | 0x100 = 0x1B00.
constexpr std::uint32_t allModifiers =
    Shortcut::control | Shortcut::option | Shortcut::shift | Shortcut::command;

// An expected value of nullopt marks text that must be refused.
struct StoredCase {
    const char* text;
    std::optional<Shortcut> expected;
};

class ShortcutStoredForm : public testing::TestWithParam<StoredCase> {};

TEST_P(ShortcutStoredForm, Reads) {
    EXPECT_EQ(Shortcut::fromStored(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << GetParam().text;
}

// Once empty pieces are dropped, exactly two decimal numbers of at most 32 bits must be left.
// "49::2048" splits into 49, an empty piece and 2048 and is read, while "1:2:3" leaves three and
// is refused. 4294967295 is the largest value that fits, so 4294967296 is refused rather than
// wrapped to 0.
INSTANTIATE_TEST_SUITE_P(
    Shortcut, ShortcutStoredForm,
    testing::Values(StoredCase{"49:2048", Shortcut{49, 2048}},
                    // empty pieces are left out
                    StoredCase{":49:2048", Shortcut{49, 2048}}, StoredCase{"49::2048", Shortcut{49, 2048}},
                    StoredCase{"49:2048:", Shortcut{49, 2048}}, StoredCase{"0:0", Shortcut{0, 0}},
                    StoredCase{"4294967295:4294967295", Shortcut{4294967295u, 4294967295u}},
                    StoredCase{"", std::nullopt}, StoredCase{":", std::nullopt},
                    StoredCase{"abc", std::nullopt}, StoredCase{"49", std::nullopt},
                    StoredCase{"1:2:3", std::nullopt}, StoredCase{"49:abc", std::nullopt},
                    StoredCase{"4294967296:0", std::nullopt}, StoredCase{"-1:0", std::nullopt},
                    StoredCase{" 49:2048", std::nullopt}, StoredCase{"49:0x800", std::nullopt},
                    StoredCase{"4.9:2048", std::nullopt}));

TEST(Shortcut, StoredFormReadsBack) {
    const Shortcut shortcut{49, Shortcut::option};
    // The mask is written in decimal: option is 0x800, which is 2048.
    EXPECT_EQ(shortcut.stored(), QStringLiteral("49:2048"));
    EXPECT_EQ(Shortcut::fromStored(shortcut.stored()), shortcut);
}

TEST(Shortcut, DisplayNamesTheLinuxKeysInFixedOrder) {
    struct Case {
        Shortcut shortcut;
        const char* expected;
    };
    // The order of the names is not that of the bits: command is the lowest of the four, 0x100,
    // and comes first, while control is the highest, 0x1000, and comes second. A code without a
    // name shows as "?" behind its modifiers. Return (36) and Enter (76) are separate keys and
    // must read differently.
    const Case cases[] = {
        {{0, allModifiers}, "Super+Ctrl+Alt+Shift+A"},
        {{200, 0}, "?"},
        {{200, Shortcut::command}, "Super+?"},
        {{9, Shortcut::shift | Shortcut::command}, "Super+Shift+V"},
        {{123, Shortcut::control | Shortcut::option}, "Ctrl+Alt+←"},
        {{49, Shortcut::option}, "Alt+Space"},
        {{111, Shortcut::control}, "Ctrl+F12"},
        {{27, Shortcut::command | Shortcut::option}, "Super+Alt+\u2212"},
        {{29, 0}, "0"},
        {{36, Shortcut::command}, "Super+Return"},
        {{76, 0}, "Enter"},
        {{51, Shortcut::control}, "Ctrl+Backspace"},
        {{117, 0}, "Delete"},
        {{48, Shortcut::option}, "Alt+Tab"},
        {{53, 0}, "Esc"},
        {{116, Shortcut::shift}, "Shift+Page Up"},
        // bits outside the four modifiers show nothing
        {{0, 0x10000 | Shortcut::shift}, "Shift+A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shortcut.display(), QString::fromUtf8(c.expected)) << c.expected;
}

// What the user reads changed with the desktop; what is stored did not: every stored form reads back and
// writes out byte for byte, and no display text keeps a sign of the other platform's keys.
TEST(Shortcut, StoredFormsAreUntouchedByTheDisplay) {
    // Two of these show less than they store: 7936 is 0x1F00, whose bit 0x400 is outside the four
    // modifiers, and code 200 has no name. Reading must keep both as they are, or a saved shortcut
    // would change when it is written again.
    for (const char* stored : {"9:768", "49:2048", "48:256", "123:6144", "0:7936", "27:2304", "200:0"}) {
        const auto shortcut = Shortcut::fromStored(QString::fromUtf8(stored));
        ASSERT_TRUE(shortcut) << stored;
        EXPECT_EQ(shortcut->stored(), QString::fromUtf8(stored));
    }
    // A sign could come from a key's name or from a modifier, so each code is shown both bare and
    // with all four modifiers.
    for (std::uint32_t code = 0; code < 256; ++code)
        for (const std::uint32_t mask : {0u, allModifiers}) {
            const QString text = Shortcut{code, mask}.display();
            for (const QChar sign : {u'⌘', u'⌥', u'⌃', u'⇧', u'⌤', u'↩', u'⌫', u'⎋', u'␣'})
                EXPECT_FALSE(text.contains(sign)) << text.toStdString();
        }
}

TEST(Shortcut, NamesCoverExactlyTheTwoTables) {
    int named = 0;
    // has_value() adds 0 or 1. The scan goes beyond the 256 codes that the other loops cover, so a
    // name at a higher code is counted too. Adding a named key means raising the sum below.
    for (std::uint32_t code = 0; code < 512; ++code)
        named += Shortcut::name(code).has_value();
    EXPECT_EQ(named, 38 + 37);
    EXPECT_EQ(Shortcut::name(27), QStringLiteral("\u2212")); // the minus sign, not "-"
    EXPECT_EQ(Shortcut::name(50), QStringLiteral("`"));
    EXPECT_EQ(Shortcut::name(42), QStringLiteral("\\"));
    EXPECT_EQ(Shortcut::name(25), QStringLiteral("9"));
    EXPECT_FALSE(Shortcut::name(10)); // between the letters, unnamed
    // The largest code must simply have no name, so a lookup cannot rely on codes being small.
    EXPECT_FALSE(Shortcut::name(0xFFFFFFFF));
}

TEST(Shortcut, ModifiersFromQt) {
    struct Case {
        Qt::KeyboardModifiers qt;
        std::uint32_t expected;
    };
    // Each Qt modifier maps to its own bit and the bits are joined: Shift and Meta give 0x200 |
    // 0x100 = 0x300. Keypad and group switch have no counterpart and are dropped.
    const Case cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, 0x1000},
        {Qt::AltModifier, 0x800},
        {Qt::ShiftModifier, 0x200},
        {Qt::MetaModifier, 0x100},
        {Qt::ShiftModifier | Qt::MetaModifier, 0x300},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, allModifiers},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::AltModifier, 0x800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shortcut::modifiersFromQt(c.qt), c.expected) << c.qt.toInt();
}

// Every key a shortcut can show must be grabbable and recordable, and back again.
TEST(Shortcut, EveryNamedKeyHasAKeysymAndAQtKey) {
    // insert() reports false for a value already present, so these sets reveal two codes that
    // share a keysym or a Qt key. Sharing a Qt key would make the way back through
    // KeyCodes::code() ambiguous.
    std::set<std::uint32_t> keysyms;
    std::set<int> qtKeys;
    for (std::uint32_t code = 0; code < 256; ++code) {
        if (!Shortcut::name(code)) {
            // Checks the other direction: a code without a name must have no keysym either.
            EXPECT_FALSE(KeyCodes::keysym(code)) << code;
            continue;
        }
        const auto keysym = KeyCodes::keysym(code);
        const auto qtKey = KeyCodes::qtKey(code);
        // Stops the test here because both optionals are dereferenced below.
        ASSERT_TRUE(keysym && qtKey) << code;
        EXPECT_EQ(KeyCodes::code(*qtKey), code) << code;
        EXPECT_TRUE(keysyms.insert(*keysym).second) << "keysym used twice: " << code;
        EXPECT_TRUE(qtKeys.insert(*qtKey).second) << "Qt key used twice: " << code;
    }
    // The loop put one keysym into the set for each named code, so an entry in all() that is
    // unnamed, repeated or above 255 would make the sizes differ.
    EXPECT_EQ(KeyCodes::all().size(), keysyms.size());
    for (const auto& entry : KeyCodes::all()) {
        // Shifted keys go into the same set as the plain ones because code() accepts both kinds;
        // an overlap would give one Qt key two codes.
        if (entry.shiftedQtKey) {
            EXPECT_TRUE(qtKeys.insert(*entry.shiftedQtKey).second) << entry.code;
        }
    }
}

TEST(Shortcut, KeyCodesSpotChecks) {
    EXPECT_EQ(KeyCodes::keysym(0), 0x61u);     // a, unshifted
    EXPECT_EQ(KeyCodes::keysym(123), 0xff51u); // Left
    EXPECT_EQ(KeyCodes::keysym(122), 0xffbeu); // F1
    EXPECT_EQ(KeyCodes::keysym(111), 0xffc9u); // F12
    EXPECT_EQ(KeyCodes::keysym(117), 0xffffu); // forward delete
    EXPECT_EQ(KeyCodes::code(Qt::Key_V), 9u);
    EXPECT_EQ(KeyCodes::code(Qt::Key_Exclam), 18u); // Shift-1
    // Qt reports Shift with Tab as a key of its own, which must lead back to Tab's code, 48.
    EXPECT_EQ(KeyCodes::code(Qt::Key_Backtab), 48u);
    EXPECT_EQ(KeyCodes::code(Qt::Key_Plus), 24u);
    EXPECT_FALSE(KeyCodes::code(Qt::Key_F13));
    // A modifier key by itself has no code, so it cannot be taken for the key of a shortcut.
    EXPECT_FALSE(KeyCodes::code(Qt::Key_Shift));
}

} // namespace
