#pragma once

#include <QScrollArea>

class QHBoxLayout;
class QVBoxLayout;

namespace kuvo {

// The scrolling page column: at most 640 wide, centred, 16 of padding all round, sections 12 apart.
class KuvoSettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit KuvoSettingsPage(QWidget* parent = nullptr);

    // The page owns the section.
    void addSection(QWidget* section);
    QWidget* column() const { return column_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QHBoxLayout* centring_;
    QWidget* column_;
    QVBoxLayout* sections_;
};

} // namespace kuvo
