#pragma once

#include "Platform/Shortcut.h"
#include "Support/ShortcutText.h"

#include <QString>
#include <functional>
#include <optional>

namespace kuvo {

// One entry of the command bar: built by a module, filtered and run by the bar.
struct Command {
    QString id;       // a fixed dotted name ("tools.capture"); "app:" + path is kept for applications
    QString title;    // what the user reads and types against
    QString subtitle; // the group, with the same action's shortcut when it has one
    QString symbol;
    QString keywords; // extra words that match but are not shown
    std::function<void()> run;

    static constexpr const char* applicationPrefix = "app:";
    bool isApplication() const { return id.startsWith(QLatin1String(applicationPrefix)); }

    // "Tools · Super+Shift+7", or the group alone without a shortcut; the key named as every shortcut box
    // names it ("Sonido · Ctrl+Alt+Intro").
    static QString subtitleFor(const QString& group, const std::optional<Shortcut>& shortcut) {
        return shortcut ? group + QStringLiteral(" \u00B7 ") + shortcutText(*shortcut) : group;
    }
};

} // namespace kuvo
