#include "Features/Clipboard/PanelKey.h"

#include "Platform/KeyCodes.h"
#include "Platform/Shortcut.h"

#include <QKeyEvent>

namespace kuvo {
namespace {

constexpr std::uint32_t upKey = 126;
constexpr std::uint32_t downKey = 125;
constexpr std::uint32_t returnKey = 36;
constexpr std::uint32_t enterKey = 76;
constexpr std::uint32_t backspaceKey = PanelKey::removal.keyCode;
constexpr std::uint32_t escapeKey = 53;
constexpr std::uint32_t pKey = PanelKey::pin.keyCode;

// A decimal integer with an optional sign and ASCII digits only; nothing on anything else or overflow.
std::optional<int> panelKeyNumber(const QString& text) {
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
    if (at == text.size()) return std::nullopt;
    long long value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > INT_MAX) return std::nullopt;
    }
    return int(negative ? -value : value);
}

bool hasControlCharacter(const QString& text) {
    for (const char32_t scalar : text.toUcs4()) {
        const auto category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format) return true;
    }
    return false;
}

std::uint32_t storedModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers & Qt::MetaModifier) mask |= Shortcut::command;
    if (modifiers & Qt::ShiftModifier) mask |= Shortcut::shift;
    if (modifiers & Qt::AltModifier) mask |= Shortcut::option;
    if (modifiers & Qt::ControlModifier) mask |= Shortcut::control;
    return mask;
}

} // namespace

PanelKey PanelKey::action(std::uint32_t keyCode, std::uint32_t modifiers,
                          const std::optional<QString>& characters, bool queryIsEmpty, int itemCount) {
    const bool option = modifiers & Shortcut::option;
    switch (keyCode) {
    case upKey:
        return {Kind::moveUp};
    case downKey:
        return {Kind::moveDown};
    case returnKey:
    case enterKey:
        return {Kind::commit};
    case backspaceKey:
        return {option ? Kind::remove : Kind::deleteBackward};
    case escapeKey:
        return {queryIsEmpty ? Kind::close : Kind::clearQuery};
    case pKey:
        if (option) return {Kind::togglePin};
        break;
    default:
        break;
    }
    if (!characters || characters->isEmpty()) return {Kind::pass};
    if (modifiers & Shortcut::command) {
        const auto n = panelKeyNumber(*characters);
        if (n && *n >= 1 && *n <= 9 && *n <= itemCount) return {Kind::choose, *n - 1};
        return {Kind::pass};
    }
    if (modifiers & Shortcut::control) return {Kind::pass};
    if (hasControlCharacter(*characters)) return {Kind::pass};
    return {Kind::type, 0, *characters};
}

PanelKey PanelKey::action(const QKeyEvent& event, bool queryIsEmpty, int itemCount) {
    const auto code = KeyCodes::code(Qt::Key(event.key()));
    const std::uint32_t modifiers = storedModifiers(event.modifiers());
    std::optional<QString> characters;
    if (!event.text().isEmpty()) characters = event.text();
    return action(code.value_or(UINT32_MAX), modifiers, characters, queryIsEmpty, itemCount);
}

} // namespace kuvo
