#pragma once

#include <QWidget>

namespace kuvo {

// A key cap and what the keys do; caps sit in a 110-point column so descriptions line up.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int capColumnWidth = 110;
    ShortcutRow(const QString& keys, const QString& text, QWidget* parent = nullptr);
};

} // namespace kuvo
