#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace kuvo {

// The command bar's search field: a line edit that holds the keyboard focus and edits the query as any
// line edit does (selection, cursor keys, word deletion, undo), while the panel draws it. Each key goes to
// the panel first. An input method's composition arrives as marked text and its commit is inserted.
class QueryInputView : public QLineEdit {
    Q_OBJECT
public:
    explicit QueryInputView(QWidget* parent = nullptr);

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
