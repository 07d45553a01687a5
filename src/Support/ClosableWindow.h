#pragma once

#include <QWidget>

namespace kuvo {

// A top-level window that closes on the close key (WindowKeyEquivalent::isClose) when nothing inside it
// takes the key first.
class ClosableWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClosableWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kuvo
