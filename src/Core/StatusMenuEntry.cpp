/*
 * Factories that fill in a menu entry by value, each setting just the fields its sort needs and
 * leaving the rest at their defaults. The checkable ones build on one another: a choice is a
 * toggle marked exclusive, and a toggle is a command with a check state.
 */
#include "Core/StatusMenuEntry.h"

namespace kuvo {

StatusMenuEntry StatusMenuEntry::command(QString title, std::function<void()> action) {
    StatusMenuEntry entry;
    entry.title = std::move(title);
    entry.action = std::move(action);
    return entry;
}

StatusMenuEntry StatusMenuEntry::toggle(QString title, bool checked, std::function<void()> action) {
    StatusMenuEntry entry = command(std::move(title), std::move(action));
    // Even false sets the optional, so an unchecked toggle still counts as checkable, unlike a
    // plain command.
    entry.checked = checked;
    return entry;
}

StatusMenuEntry StatusMenuEntry::choice(QString title, bool checked, std::function<void()> action) {
    StatusMenuEntry entry = toggle(std::move(title), checked, std::move(action));
    // Nothing here ensures that just one neighbour is checked; the module passes the right
    // `checked` for each.
    entry.exclusive = true;
    return entry;
}

// It keeps the command kind but has no action, so whoever runs entries must respect `enabled`.
// Without `checked` it carries no check mark.
StatusMenuEntry StatusMenuEntry::unavailable(QString title, std::optional<bool> checked) {
    StatusMenuEntry entry;
    entry.title = std::move(title);
    entry.enabled = false;
    entry.checked = checked;
    return entry;
}

StatusMenuEntry StatusMenuEntry::header(QString title) {
    StatusMenuEntry entry;
    entry.kind = Kind::header;
    entry.title = std::move(title);
    return entry;
}

StatusMenuEntry StatusMenuEntry::note(QString title, QString icon) {
    StatusMenuEntry entry;
    entry.kind = Kind::note;
    entry.title = std::move(title);
    entry.icon = std::move(icon);
    entry.enabled = false;
    return entry;
}

StatusMenuEntry StatusMenuEntry::separator() {
    StatusMenuEntry entry;
    entry.kind = Kind::separator;
    return entry;
}

// The entries may hold submenus of their own, so menus can nest.
StatusMenuEntry StatusMenuEntry::submenu(QString title, std::vector<StatusMenuEntry> entries) {
    StatusMenuEntry entry;
    entry.kind = Kind::submenu;
    entry.title = std::move(title);
    entry.entries = std::move(entries);
    return entry;
}

} // namespace kuvo
