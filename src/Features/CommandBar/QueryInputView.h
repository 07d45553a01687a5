#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace kuvo {

// The command bar's invisible text input: it holds the keyboard focus, hands each key to the panel first
// and turns what the panel leaves into typed text. An input method's composition arrives as marked text and
// its commit as inserted text.
class QueryInputView : public QWidget {
    Q_OBJECT
public:
    explicit QueryInputView(QWidget* parent = nullptr);

    std::function<void(const QString&)> onInsert;
    std::function<void(const QString&)> onMarkedText;
    // The panel's key rules; true when the key was handled there.
    std::function<bool(QKeyEvent*)> onKey;

    const QString& marked() const { return marked_; }
    // The composition is given up (the panel closed meanwhile).
    void discardComposition();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void setMarked(const QString& text);

    QString marked_;
};

} // namespace kuvo
