#pragma once

#include <QWidget>
#include <functional>

namespace kuvo {

// The warning for a missing permission, with a button that asks for it. Shown only while it is missing.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { accessibility, screenRecording };

    // `grant` asks the system and opens its settings pane.
    PermissionRow(Kind kind, std::function<void()> grant, QWidget* parent = nullptr);

    static QString title(Kind kind);
    static QString explanation(Kind kind);
};

} // namespace kuvo
