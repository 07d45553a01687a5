#pragma once

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace kuvo {

class KuvoLabel;

// The rows of a section in one rounded, bordered block with hairline dividers; nothing at all while it
// holds no row.
class KuvoSectionRows : public QWidget {
    Q_OBJECT
public:
    explicit KuvoSectionRows(QWidget* parent = nullptr);

    void addRow(QWidget* row);
    const std::vector<QWidget*>& rows() const { return rows_; }
    // The dividers' rectangles in this widget, one under every row but the last.
    std::vector<QRect> dividerRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* layout_;
    std::vector<QWidget*> rows_;
};

// A group of rows under an optional header and over an optional footer.
class KuvoSection : public QWidget {
    Q_OBJECT
public:
    explicit KuvoSection(const QString& header = {}, const QString& footer = {}, QWidget* parent = nullptr);

    // The section owns the row.
    void addRow(QWidget* row);
    KuvoSectionRows* rows() const { return rows_; }
    KuvoLabel* header() const { return header_; }
    KuvoLabel* footer() const { return footer_; }

private:
    KuvoLabel* header_ = nullptr;
    KuvoSectionRows* rows_;
    KuvoLabel* footer_ = nullptr;
};

} // namespace kuvo
