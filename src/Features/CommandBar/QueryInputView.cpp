#include "Features/CommandBar/QueryInputView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kuvo {

QueryInputView::QueryInputView(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    // The panel draws the query; this field only edits it.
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
    // Just under the query line, where the candidate list belongs.
    if (query == Qt::ImCursorRectangle) return QRect(mapFromParent(QPoint(60, 62)), QSize(1, 1));
    return QLineEdit::inputMethodQuery(query);
}

void QueryInputView::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty() || event->preeditString().isEmpty()) {
        if (!marked_.isEmpty()) setMarked({});
    }
    if (!commit.isEmpty()) insert(commit);
    if (!event->preeditString().isEmpty()) setMarked(event->preeditString());
    event->accept();
}

void QueryInputView::keyPressEvent(QKeyEvent* event) {
    if (!(onKey && onKey(event))) QLineEdit::keyPressEvent(event);
    // No key travels on to the panel or the application's shortcuts.
    event->accept();
}

} // namespace kuvo
