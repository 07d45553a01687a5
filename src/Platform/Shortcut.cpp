/*
 * Turns a key code and modifier mask into the label a user reads and into a decimal form for
 * storage, and reads that form back. Two constant tables pair key codes with labels, and display()
 * finds its key through name(). stored() and fromStored() work on the numbers alone, so a key
 * missing from both tables still survives a round trip. Nothing here keeps state, so calls may
 * come in any order.
 */
#include "Platform/Shortcut.h"

#include <QStringList>

#include <array>
#include <limits>
#include <span>
#include <utility>

namespace kuvo {

namespace {

using KeyName = std::pair<std::uint32_t, const char*>;

// Named as Linux desktops show them; the arrows keep their signs ("Ctrl+Alt+←") and key 27 shows the minus
// sign U+2212, not a hyphen, so it cannot be mistaken for the separator.
constexpr std::array<KeyName, 39> specialKeys{{
    {123, "←"},        {124, "→"},       {126, "↑"},         {125, "↓"},     {36, "Return"}, {76, "Enter"},
    {51, "Backspace"}, {117, "Delete"},  {49, "Space"},      {48, "Tab"},    {53, "Esc"},    {115, "Home"},
    {119, "End"},      {116, "Page Up"}, {121, "Page Down"}, {122, "F1"},    {120, "F2"},    {99, "F3"},
    {118, "F4"},       {96, "F5"},       {97, "F6"},         {98, "F7"},     {100, "F8"},    {101, "F9"},
    {109, "F10"},      {103, "F11"},     {111, "F12"},       {27, "\u2212"}, {24, "="},      {43, ","},
    {47, "."},         {44, "/"},        {42, "\\"},         {41, ";"},      {39, "'"},      {33, "["},
    {30, "]"},         {50, "`"},        {114, "Insert"},
}};

// Codes number key positions, not characters, so they follow no alphabetical order. Code 0 is a
// real key: a default-constructed Shortcut displays as "A".
constexpr std::array<KeyName, 36> lettersAndDigits{{
    {0, "A"},  {11, "B"}, {8, "C"},  {2, "D"},  {14, "E"}, {3, "F"},  {5, "G"},  {4, "H"},  {34, "I"},
    {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"}, {12, "Q"}, {15, "R"},
    {1, "S"},  {17, "T"}, {32, "U"}, {9, "V"},  {13, "W"}, {7, "X"},  {16, "Y"}, {6, "Z"},  {29, "0"},
    {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"},
}};

// Plain decimal digits only: no sign, no spaces, nothing past 32 bits.
std::optional<std::uint32_t> unsignedDecimal(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
        // Checked after each digit, so the 64-bit value stays far from overflow however long the
        // text is: "4294967295" passes, "4294967296" fails on its last digit. Leading zeros are
        // accepted.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

QString Shortcut::display() const {
    // The stored mask keeps its own names; the user reads the Linux keys: ⌘ is Super, ⌥ Alt, ⌃ Ctrl.
    QStringList parts;
    if (modifiers & command) parts << QStringLiteral("Super");
    if (modifiers & control) parts << QStringLiteral("Ctrl");
    if (modifiers & option) parts << QStringLiteral("Alt");
    if (modifiers & shift) parts << QStringLiteral("Shift");
    // Key 49 with mask 0x900 (0x100 and 0x800) gives "Super+Alt+Space".
    parts << name(keyCode).value_or(QStringLiteral("?"));
    return parts.join(u'+');
}

QString Shortcut::stored() const {
    return QString::number(keyCode) + u':' + QString::number(modifiers);
}

std::optional<Shortcut> Shortcut::fromStored(QStringView text) {
    const auto pieces = text.split(u':', Qt::SkipEmptyParts);
    // "49:" leaves one piece and "1:2:3" three; both are refused.
    if (pieces.size() != 2) return std::nullopt;
    const auto keyCode = unsignedDecimal(pieces[0]);
    const auto modifiers = unsignedDecimal(pieces[1]);
    if (!keyCode || !modifiers) return std::nullopt;
    // Neither number is checked further: mask bits outside the four are kept and count in ==,
    // though display() doesn't show them.
    return Shortcut{*keyCode, *modifiers};
}

std::optional<QString> Shortcut::name(std::uint32_t keyCode) {
    // Special keys first, then letters and digits.
    for (const std::span<const KeyName> table :
         {std::span<const KeyName>(specialKeys), std::span<const KeyName>(lettersAndDigits)})
        for (const auto& [code, text] : table)
            if (code == keyCode) return QString::fromUtf8(text);
    return std::nullopt;
}

// Ctrl+Shift gives 0x1000 | 0x200 = 0x1200. Other flags, such as the keypad's, are dropped, so
// they cannot make two equal shortcuts differ.
std::uint32_t Shortcut::modifiersFromQt(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers & Qt::ControlModifier) mask |= control;
    if (modifiers & Qt::AltModifier) mask |= option;
    if (modifiers & Qt::ShiftModifier) mask |= shift;
    if (modifiers & Qt::MetaModifier) mask |= command;
    return mask;
}

} // namespace kuvo
