/*
 * Lays out the About page once, in the constructor, as a vertical stack of two sections and a
 * footer. One celebration object, a child of the view, is handed to both the secret icon and the
 * family row, so either can follow the same state. Clicks leave through callbacks copied from the
 * setup. After construction the update detail is the one text changed here, through the label
 * pointer kept while building the row.
 */
#include "KuvoKit/KuvoAboutView.h"

#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoCelebration.h"
#include "KuvoKit/KuvoFamilyRow.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoRowLabel.h"
#include "KuvoKit/KuvoSecretIcon.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

namespace {

// A whole-row link: symbol and title at the leading edge, an outward arrow at the trailing one.
class LinkRow : public QAbstractButton {
public:
    // setText supplies both the painted title and the entry that texts() collects. The address is
    // not painted, so the tooltip and the accessible description carry it.
    LinkRow(const KuvoAboutInfo::Link& link, QWidget* parent)
        : QAbstractButton(parent), symbol_(link.systemImage) {
        setText(link.title);
        setAccessibleName(link.title);
        setAccessibleDescription(link.url.toString());
        setToolTip(link.url.toString());
        setCursor(Qt::PointingHandCursor);
        setFont(KuvoRow::titleFont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // With the Expanding and Fixed policy, 200 is just a preferred width, while the height stays
    // at 22.
    QSize sizeHint() const override { return {200, 22}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The program's own symbols: icon themes name none of these.
        const QColor primary = M::textPrimary().resolve(this);
        // Colours are resolved at each paint, so a palette change needs no rebuilt row. In a 22
        // pixel row the 16 pixel symbol starts at y = 3.
        Symbols::paint(painter, QRectF(0, (height() - 16) / 2.0, 16, 16), symbol_, primary);
        painter.setPen(primary);
        painter.setFont(font());
        // The text starts at 24: the 16 pixel symbol plus a gap of 8.
        painter.drawText(rect().adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        // Measured from the right edge, so the arrow stays at the trailing side at whatever width
        // the row gets.
        Symbols::paint(painter, QRectF(width() - 10, (height() - 10) / 2.0, 10, 10),
                       QStringLiteral("arrow.up.right"), M::textTertiary().resolve(this));
    }

private:
    QString symbol_;
};

} // namespace

// celebration_ is created in the initializer list because buildHeader dereferences it. The setup
// is a by-value parameter that ends with the constructor, so whatever a later click needs must be
// copied into its handler.
KuvoAboutView::KuvoAboutView(Setup setup, QWidget* parent)
    : QWidget(parent), celebration_(new KuvoCelebration(this)) {
    const KuvoLanguage language = setup.language;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* first = new KuvoSection;
    first->addRow(buildHeader(setup));
    // Without a callback updateButton_ and updateDetail_ stay null, which users of updateButton()
    // must expect.
    if (setup.onCheckForUpdates) {
        auto* button = new KuvoButtonStyle(KuvoKitTexts::text(KuvoKitText::checkForUpdatesButton, language));
        button->setEnabled(setup.canCheckForUpdates);
        // The callback is captured by copy, as the setup is gone by the time of the first click.
        connect(button, &QAbstractButton::clicked, this, [check = setup.onCheckForUpdates] { check(); });
        updateButton_ = button;
        auto* row = new KuvoRowWithControl(KuvoKitTexts::text(KuvoKitText::updates, language),
                                           KuvoKitTexts::text(KuvoKitText::updatesDetail, language), button);
        // Kept so that setUpdateStatus can replace the text without rebuilding the row.
        updateDetail_ = row->label()->subtitle();
        first->addRow(row);
    }
    // Tested apart from the callback, so the extra widget also appears on a page that has no
    // update row.
    if (setup.updatesExtra) first->addRow(setup.updatesExtra);
    stack->addWidget(first);

    auto* links = new KuvoSection(KuvoKitTexts::text(KuvoKitText::linksHeader, language));
    // The lambda converts to std::function, so both branches give one type and the loop below
    // needs no further test.
    const auto open = setup.openUrl ? setup.openUrl : [](const QUrl& url) { QDesktopServices::openUrl(url); };
    for (const KuvoAboutInfo::Link& link : setup.info.links(language)) {
        auto* row = new LinkRow(link, nullptr);
        // The address is copied because the vector of links is a temporary that ends with the
        // loop.
        connect(row, &QAbstractButton::clicked, this, [open, url = link.url] { open(url); });
        links->addRow(row);
        linkButtons_.push_back(row);
    }
    stack->addWidget(links);

    auto* footer = new QWidget;
    auto* lines = new QVBoxLayout(footer);
    lines->setContentsMargins(0, 2, 0, 0);
    lines->setSpacing(6);
    for (const QString& text : {setup.info.creditLine(language), KuvoAboutInfo::signatureLine(language)}) {
        auto* line = new KuvoLabel(text, M::textTertiary(), kuvoFont(10), footer);
        line->setAlignment(Qt::AlignHCenter);
        line->setWrapping(true);
        lines->addWidget(line);
    }
    stack->addWidget(footer);
}

// Fills secretIcon_ and familyRow_ as a side effect, so it must run once and after celebration_
// exists. The caller places the returned widget.
QWidget* KuvoAboutView::buildHeader(const Setup& setup) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(14);
    secretIcon_ =
        new KuvoSecretIcon(setup.icon, 64, *celebration_, {}, setup.services, setup.defaults, header);
    row->addWidget(secretIcon_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(
        new KuvoLabel(setup.info.appName, M::textPrimary(), kuvoFont(22, QFont::DemiBold), header));
    column->addWidget(new KuvoLabel(setup.info.tagline, M::textSecondary(), kuvoFont(13), header));
    auto* version = new KuvoLabel(setup.info.versionLine(setup.language), M::textTertiary(),
                                  KuvoRow::subtitleFont(), header);
    // Selectable, so the version can be copied from the page.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version);
    familyRow_ = new KuvoFamilyRow(*celebration_, 20, setup.services, header);
    column->addSpacing(4);
    column->addWidget(familyRow_, 0, Qt::AlignLeft);
    // The column alone has stretch, so spare width goes to the texts and not to the icon.
    row->addLayout(column, 1);
    return header;
}

// Safe to call on a page built without an update callback: the status is then dropped, and
// updateDetail() returns a null string.
void KuvoAboutView::setUpdateStatus(const QString& status) {
    if (updateDetail_) updateDetail_->setText(status);
}

QString KuvoAboutView::updateDetail() const {
    return updateDetail_ ? updateDetail_->text() : QString();
}

// Searches the widget tree instead of keeping a list, so labels and buttons added later are found
// too. Buttons without text, such as the icons of the family row, are left out.
QStringList KuvoAboutView::texts() const {
    QStringList result;
    for (const QLabel* label : findChildren<QLabel*>())
        if (!label->text().isEmpty()) result << label->text();
    for (const QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!button->text().isEmpty()) result << button->text();
    return result;
}

} // namespace kuvo
