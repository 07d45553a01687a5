#include "Features/CommandBar/QueryInputView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kuvo {

QueryInputView::QueryInputView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    resize(0, 0);
}

void QueryInputView::discardComposition() {
    marked_.clear();
}

void QueryInputView::setMarked(const QString& text) {
    marked_ = text;
    if (onMarkedText) onMarkedText(marked_);
}

QVariant QueryInputView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    // Just under the query line, where the candidate list belongs.
    case Qt::ImCursorRectangle:
        return QRect(mapFromParent(QPoint(60, 62)), QSize(1, 1));
    case Qt::ImEnabled:
        return true;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void QueryInputView::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty() || event->preeditString().isEmpty()) {
        if (!marked_.isEmpty()) setMarked({});
    }
    if (!commit.isEmpty() && onInsert) onInsert(commit);
    if (!event->preeditString().isEmpty()) setMarked(event->preeditString());
    event->accept();
}

void QueryInputView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (onKey && onKey(event)) return;
    // What is left is typing: printable text only, no editing keys.
    const QString text = event->text();
    if (text.isEmpty()) return;
    for (const QChar c : text)
        if (!c.isPrint()) return;
    if (onInsert) onInsert(text);
}

} // namespace kuvo
