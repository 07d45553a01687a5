#pragma once

#include <QAbstractButton>
#include <QString>
#include <QVariant>
#include <vector>

namespace kuvo {

struct KuvoPickerOption {
    QVariant value;
    QString title;
};

// A pop-up menu drawn as a pill showing the current choice.
class KuvoPicker : public QAbstractButton {
    Q_OBJECT
public:
    KuvoPicker(std::vector<KuvoPickerOption> options, QVariant selection, QWidget* parent = nullptr);

    // The title of the first option with `value`; empty when none has it.
    static QString label(const QVariant& value, const std::vector<KuvoPickerOption>& options);

    const QVariant& selection() const { return selection_; }
    void setSelection(const QVariant& value);
    const std::vector<KuvoPickerOption>& options() const { return options_; }
    // Chooses as the menu does once it has closed: sets the selection and announces it.
    void choose(const QVariant& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void chosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMenu();

    std::vector<KuvoPickerOption> options_;
    QVariant selection_;
};

} // namespace kuvo
