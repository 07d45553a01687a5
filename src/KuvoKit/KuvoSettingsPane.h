#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace kuvo {

// One tab of a kit settings window: its identifier (kept in the pane memory, unique in its window), its
// label and symbol, the fixed size of its content and what builds that content.
struct KuvoSettingsPane {
    QString id;
    QString title;
    QString systemImage;
    QSize contentSize;
    std::function<QWidget*()> makeView;
};

} // namespace kuvo
