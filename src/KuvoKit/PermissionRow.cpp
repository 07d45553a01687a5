/*
 * Lays out a warning as an icon beside a column of title, explanation and button. The kind picks
 * the icon and both texts; the button does nothing but call the function the caller passed in. The
 * row does not look at the permission itself, so showing and hiding it is left to its owner.
 */
#include "KuvoKit/PermissionRow.h"

#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SymbolView.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kuvo {

QString PermissionRow::title(Kind kind) {
    // Anything other than accessibility gets the screen recording text here, in explanation() and
    // in the icon choice, so a further kind has to be added in all three.
    return kind == Kind::accessibility ? T("Accessibility permission missing")
                                       : T("Screen Recording permission missing");
}

QString PermissionRow::explanation(Kind kind) {
    return kind == Kind::accessibility
               ? T("Needed for the Super+Tab switcher, moving windows and auto-paste.")
               : T("Needed for live thumbnails and for copying text and colours from the screen.");
}

PermissionRow::PermissionRow(Kind kind, std::function<void()> grant, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    const KuvoAdaptiveColor orange{QColor(0xFF, 0x9F, 0x0A), QColor(0xFF, 0x95, 0x00)};
    auto* symbol =
        new SymbolView(kind == Kind::accessibility ? QStringLiteral("exclamationmark.shield.fill")
                                                   : QStringLiteral("rectangle.dashed.badge.record"),
                       orange, 24, this);
    // Aligned to the top, so the icon stays beside the title when the explanation wraps onto more
    // lines.
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(
        new KuvoLabel(title(kind), KuvoSettingsMetrics::textPrimary(), kuvoFont(13, QFont::DemiBold), this));
    auto* text =
        new KuvoLabel(explanation(kind), KuvoSettingsMetrics::textSecondary(), KuvoRow::subtitleFont(), this);
    text->setWrapping(true);
    column->addWidget(text);
    auto* button = new KuvoButtonStyle(T("Grant permission…"), KuvoControlSize::small, this);
    // The closure owns the function for as long as the connection lives. The check matters because
    // calling an empty std::function throws.
    connect(button, &QAbstractButton::clicked, this, [grant = std::move(grant)] {
        if (grant) grant();
    });
    column->addWidget(button, 0, Qt::AlignLeft);
    // The stretch gives the column the width the icon leaves over, which the wrapping text can
    // then fill. Adding the layout also hands its ownership to the row.
    row->addLayout(column, 1);
}

} // namespace kuvo
