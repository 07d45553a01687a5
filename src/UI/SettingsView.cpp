/*
 * Shows a sidebar of pages next to the selected one, with the navigation object as the single
 * source of truth. A click in the sidebar only updates the navigation; its pageChanged signal then
 * leads to rebuildDetail, which moves the sidebar selection and replaces the page. Changes that
 * start elsewhere take the same path. Colours in the sidebar's style sheet are written again when
 * the palette changes.
 */
#include "UI/SettingsView.h"

#include "Core/SettingsNavigation.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SettingsIcon.h"
#include "KuvoKit/VisualEffectView.h"
#include "UI/SettingsPageFactory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace kuvo {

SettingsView::SettingsView(SettingsNavigation& navigation, std::function<SettingsPageContext()> makeContext,
                           QWidget* parent)
    : QWidget(parent), navigation_(navigation), makeContext_(std::move(makeContext)) {
    setMinimumSize(860, 600);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar_ = new QListWidget(this);
    sidebar_->setFixedWidth(sidebarWidth);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setIconSize(QSize(24, 24));
    sidebar_->setFont(kuvoFont(13));
    sidebar_->setSpacing(1);
    sidebar_->setFocusPolicy(Qt::NoFocus);
    // The rows always fit the fixed width; a long title is elided rather than scrolled to.
    sidebar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    sidebar_->setTextElideMode(Qt::ElideRight);
    // Rows are added in the order of allCases, which the row handler below relies on when it turns
    // a row number back into a page.
    for (const SettingsPage page : SettingsPages::allCases) {
        const QPixmap tile =
            SettingsIcon::pixmap(SettingsPages::symbol(page), SettingsPages::color(page), 24);
        QIcon icon(tile);
        // The style would tint a selected row's icon with the selection colour; the tile keeps its own.
        icon.addPixmap(tile, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, SettingsPages::title(page), sidebar_);
        item->setData(Qt::UserRole, SettingsPages::rawValue(page));
        // Only the height of 32 matters here; the width is governed by the fixed sidebar.
        item->setSizeHint(QSize(0, 32));
    }
    restyle();
    columns->addWidget(sidebar_);

    detailArea_ = new VisualEffectView(this);
    auto* detailLayout = new QVBoxLayout(detailArea_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(detailArea_, 1);

    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        // An empty click gives no row; the selection stays.
        if (row < 0 || row >= static_cast<int>(SettingsPages::allCases.size())) return;
        const SettingsPage page = SettingsPages::allCases[static_cast<std::size_t>(row)];
        // Selecting the page that is already current does nothing, so it isn't rebuilt and keeps
        // its state.
        if (page != navigation_.page()) navigation_.setSelection(page);
    });
    connect(&navigation_, &SettingsNavigation::pageChanged, this, [this] { rebuildDetail(); });
    // The first page is built by hand, as no pageChanged arrives for the page the navigation
    // already holds. The layout of detailArea_ must exist by now.
    rebuildDetail();
}

// The flag drives this widget's own painting and the detail area keeps its own, so both are set
// together before the repaint.
void SettingsView::setTranslucent(bool translucent) {
    translucent_ = translucent;
    detailArea_->setTranslucent(translucent);
    update();
}

void SettingsView::paintEvent(QPaintEvent*) {
    if (!translucent_) return;
    QPainter painter(this);
    // Source mode replaces the pixels, alpha included, instead of blending over them. Blending
    // would let the tint grow denser when the same area is painted again.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), VisualEffectView::tint(this));
}

void SettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base class handles the event first; the sheet is then rebuilt from the new palette.
    if (event->type() == QEvent::PaletteChange) restyle();
}

void SettingsView::restyle() {
    // A style sheet keeps the colours it was given; written afresh from the palette, a live switch of the
    // look restyles the sidebar (and its scroll bar) exactly as a fresh window would be.
    const auto css = [](const QColor& color) {
        // Qt style sheets take alpha from 0 to 255 here, as QColor gives it, so white at half
        // strength becomes "rgba(255, 255, 255, 128)".
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    };
    sidebar_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; padding: 8px 10px; color: %1; }"
                       "QListWidget::item { padding: 3px 4px; border-radius: 6px; }"
                       "QListWidget::item:selected { background: %2; color: %3; }")
            .arg(css(KuvoSettingsMetrics::textPrimary().resolve(this)),
                 css(palette().color(QPalette::Highlight)), css(palette().color(QPalette::HighlightedText))));
}

// Brings the sidebar and the page in line with the navigation. It can also be called for an
// unchanged page, for instance to show a new grant, because makeContext_ is asked for fresh inputs
// each time.
void SettingsView::rebuildDetail() {
    const SettingsPage page = navigation_.page();
    // The enum value doubles as the row number, so the enum must count from zero in the same order
    // as allCases. A page inserted in only one of them would highlight the wrong row.
    const int row = static_cast<int>(page);
    if (sidebar_->currentRow() != row) {
        // With the list's signals blocked, moving the selection doesn't come back through
        // currentRowChanged as if the user had clicked.
        QSignalBlocker blocker(sidebar_);
        sidebar_->setCurrentRow(row);
    }
    // On the first call detail_ is null and the delete does nothing. Later the old widget leaves
    // the layout as it is destroyed, so the area holds one page at a time.
    delete detail_;
    detail_ = SettingsPageFactory::build(page, makeContext_());
    detail_->setParent(detailArea_);
    detailArea_->layout()->addWidget(detail_);
    // Sent on every rebuild, even when the title is the same. The constructor's own call comes
    // before an outside listener can connect.
    Q_EMIT titleChanged(SettingsPages::title(page));
}

} // namespace kuvo
