#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// One line of a status menu as a module declares it. The shell turns entries into menu items each time a
// menu opens, so an entry shows the state of that moment; its action runs on the main thread while the
// menu exists, and the modules outlive every menu.
struct StatusMenuEntry {
    enum class Kind {
        command, // chosen to run `action`
        header,  // a section title, never chosen
        note,    // a line that cannot be chosen, with an optional theme icon
        separator,
        submenu, // `entries` under `title`
    };

    Kind kind = Kind::command;
    QString title;
    QString icon; // theme icon name
    bool enabled = true;
    std::optional<bool> checked; // set: the entry carries a check mark in this state
    bool exclusive = false;      // one of neighbouring choices of which exactly one holds: a radio mark
    std::function<void()> action;
    std::vector<StatusMenuEntry> entries;

    static StatusMenuEntry command(QString title, std::function<void()> action);
    static StatusMenuEntry toggle(QString title, bool checked, std::function<void()> action);
    // One of a run of exclusive choices, shown with a radio mark.
    static StatusMenuEntry choice(QString title, bool checked, std::function<void()> action);
    // A command whose work this build does not have yet: shown disabled, never offered as if it acted.
    static StatusMenuEntry unavailable(QString title, std::optional<bool> checked = std::nullopt);
    static StatusMenuEntry header(QString title);
    static StatusMenuEntry note(QString title, QString icon = {});
    static StatusMenuEntry separator();
    static StatusMenuEntry submenu(QString title, std::vector<StatusMenuEntry> entries);
};

using StatusMenuEntries = std::vector<StatusMenuEntry>;

} // namespace kuvo
