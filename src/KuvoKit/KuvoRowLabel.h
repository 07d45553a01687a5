#pragma once

#include <QWidget>
#include <optional>

namespace kuvo {

class KuvoLabel;

// Title over an optional subtitle; an empty subtitle is left out like a missing one.
class KuvoRowLabel : public QWidget {
    Q_OBJECT
public:
    KuvoRowLabel(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                 QWidget* parent = nullptr);
    // What a given but empty subtitle does: left out, or kept as an empty line.
    enum class EmptySubtitle { leftOut, keepsLine };
    KuvoRowLabel(const QString& title, const std::optional<QString>& subtitle, EmptySubtitle empty,
                 QWidget* parent = nullptr);

    KuvoLabel* title() const { return title_; }
    KuvoLabel* subtitle() const { return subtitle_; }

private:
    KuvoLabel* title_;
    KuvoLabel* subtitle_ = nullptr;
};

// A row label with a control at its trailing edge.
class KuvoRowWithControl : public QWidget {
    Q_OBJECT
public:
    KuvoRowWithControl(const QString& title, const std::optional<QString>& subtitle, QWidget* control,
                       QWidget* parent = nullptr);

    KuvoRowLabel* label() const { return label_; }
    QWidget* control() const { return control_; }

protected:
    // Any row label, and at least `gap` points between it and the control.
    KuvoRowWithControl(KuvoRowLabel* label, QWidget* control, int gap, QWidget* parent = nullptr);

private:
    KuvoRowLabel* label_;
    QWidget* control_;
};

} // namespace kuvo
