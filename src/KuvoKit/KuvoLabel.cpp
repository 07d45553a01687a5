#include "KuvoKit/KuvoLabel.h"

#include <QEvent>

namespace kuvo {

KuvoLabel::KuvoLabel(const QString& text, const KuvoAdaptiveColor& color, const QFont& font, QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    applyColor();
}

void KuvoLabel::setWrapping(bool wrap) {
    setWordWrap(wrap);
    // The height follows the width, so a wrapped text takes all the lines it needs.
    QSizePolicy policy(QSizePolicy::Preferred, wrap ? QSizePolicy::Minimum : QSizePolicy::Preferred);
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
}

void KuvoLabel::setColor(const KuvoAdaptiveColor& color) {
    color_ = color;
    applyColor();
}

void KuvoLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyColor();
}

void KuvoLabel::applyColor() {
    // Only the text role is set here, so the window role still comes from the parent and tells the look.
    const QColor wanted = color_.resolve(this);
    if (palette().color(QPalette::WindowText) == wanted) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, wanted);
    setPalette(p);
}

} // namespace kuvo
