#include "Support/ClosableWindow.h"

#include "Support/WindowKeyEquivalent.h"

#include <QKeyEvent>

namespace kuvo {

ClosableWindow::ClosableWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window) {}

// Reached only when the focused child and the shortcuts let the key through.
void ClosableWindow::keyPressEvent(QKeyEvent* event) {
    if (WindowKeyEquivalent::isClose(*event)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kuvo
