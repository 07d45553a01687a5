#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// One saved arrangement of windows, a plain value identified by `id`.
struct WindowLayout {
    // One captured window. The frame is in global bottom-left coordinates and includes the decorations.
    struct Entry {
        QString bundleID; // the application's identity
        QString appName;
        QString title; // empty when the window had none
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    QUuid id;
    QString name;
    std::int64_t screenCount = 0;
    double savedAt = 0; // reference-date seconds
    std::vector<Entry> windows;
    // The slot whose shortcut applies it, kept as read: a number outside 1...9 stays but labels nothing.
    std::optional<std::int64_t> hotKey;

    // Distinct applications among the windows.
    int appCount() const;

    friend bool operator==(const WindowLayout&, const WindowLayout&) = default;
};

} // namespace kuvo
