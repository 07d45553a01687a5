#include "UI/AboutPage.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

AboutPage::AboutPage(const SettingsPageContext& context, QWidget* parent) : KuvoSettingsPage(parent) {
    const KuvoLanguage language = context.language;
    auto* top = new QWidget;
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 12, 0, 4);
    column->setSpacing(6);
    auto* icon = new QLabel(top);
    QPixmap image = QPixmap::fromImage(Brand::appIcon(192));
    image.setDevicePixelRatio(2.0);
    icon->setPixmap(image);
    icon->setFixedSize(96, 96);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    const auto centred = [&](KuvoLabel* label) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    };
    centred(new KuvoLabel(QStringLiteral("Kuvo Control"), M::textPrimary(), KuvoTheme::Font::title(), top));
    centred(new KuvoLabel(Brand::tagline(), M::textSecondary(), kuvoFont(13), top));
    centred(new KuvoLabel(KuvoKitStrings::text(KuvoKitText::version, {Brand::version()}, language),
                          M::textTertiary(), KuvoRow::subtitleFont(), top));
    addSection(top);

    auto* links = new KuvoSection(KuvoKitTexts::text(KuvoKitText::linksHeader, language));
    for (const KuvoKitText key :
         {KuvoKitText::website, KuvoKitText::support, KuvoKitText::privacy, KuvoKitText::terms})
        links->addRow(
            new KuvoLabel(KuvoKitTexts::text(key, language), M::textPrimary(), KuvoRow::titleFont()));
    addSection(links);

    auto* footer = new QWidget;
    auto* lines = new QVBoxLayout(footer);
    lines->setContentsMargins(0, 2, 0, 0);
    lines->setSpacing(6);
    for (const QString& text :
         {KuvoKitStrings::text(KuvoKitText::credit,
                               {QString::fromLatin1(upstreamName), QString::fromLatin1(upstreamYear),
                                QString::fromLatin1(upstreamAuthor)},
                               language),
          KuvoKitTexts::text(KuvoKitText::signature, language)}) {
        auto* line = new KuvoLabel(text, M::textTertiary(), kuvoFont(10), footer);
        line->setAlignment(Qt::AlignHCenter);
        line->setWrapping(true);
        lines->addWidget(line);
    }
    addSection(footer);
}

} // namespace kuvo
