#include "KuvoKit/KuvoLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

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

void KuvoLabel::setLineLimit(int lines) {
    full_ = fullText();
    lineLimit_ = lines;
    setWrapping(true);
    setMaximumHeight(lines * fontMetrics().lineSpacing() + 1);
    fit();
}

QString KuvoLabel::fitted(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0 || lines <= 0) return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QString shown;
    for (int count = 1;; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (count == lines) {
            // The rest, on one line, cut with an ellipsis where it runs out of room.
            QString rest = text.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            shown += QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return shown;
}

void KuvoLabel::fit() {
    if (lineLimit_ <= 0) return;
    const QString wanted = fitted(full_, font(), contentsRect().width(), lineLimit_);
    if (text() != wanted) setText(wanted);
}

void KuvoLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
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
