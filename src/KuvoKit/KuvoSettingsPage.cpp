#include "KuvoKit/KuvoSettingsPage.h"

#include "KuvoKit/KuvoSettingsMetrics.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

KuvoSettingsPage::KuvoSettingsPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page shows the background behind it.
    viewport()->setAutoFillBackground(false);
    auto* canvas = new QWidget;
    centring_ = new QHBoxLayout(canvas);
    centring_->setContentsMargins(M::contentHorizontalPadding, M::contentHorizontalPadding,
                                  M::contentHorizontalPadding, M::contentHorizontalPadding);
    centring_->setSpacing(0);
    column_ = new QWidget(canvas);
    column_->setMaximumWidth(M::pageMaxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sections_ = new QVBoxLayout(column_);
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(M::rowSpacing);
    sections_->addStretch(1);
    centring_->addWidget(column_, 1, Qt::AlignTop);
    setWidget(canvas);
    // Set after setWidget, which turns the fill on: the page lies on the window's (translucent) background.
    canvas->setAutoFillBackground(false);
}

void KuvoSettingsPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A layout alignment would shrink the column to its hint; the side margins centre it at full width
    // instead.
    const int area = viewport()->width();
    const int side = (area - M::columnWidth(area)) / 2;
    centring_->setContentsMargins(side, M::contentHorizontalPadding, area - M::columnWidth(area) - side,
                                  M::contentHorizontalPadding);
}

void KuvoSettingsPage::addSection(QWidget* section) {
    section->setParent(column_);
    sections_->insertWidget(sections_->count() - 1, section);
}

} // namespace kuvo
