/*
 * Builds the settings page from a module header and two sections, one on opening the bar and one
 * on what a search finds. The constructor stores the two sections, and refresh() shows or hides
 * them together as the module is switched. The page holds the feature by reference, so the feature
 * has to outlive it.
 */
#include "Features/CommandBar/CommandBarPage.h"

#include "Core/KuvoModuleHeader.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRecorder.h"
#include "Support/Text.h"

#include <QVBoxLayout>

namespace kuvo {

namespace {

// Wraps one paragraph in a bare widget so that it can stand as a section row. Adding the label to
// the layout makes the row its parent, so the caller has only the row to place.
QWidget* commandPageTextRow(const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    auto* label = new KuvoLabel(text, KuvoSettingsMetrics::textSecondary(), kuvoFont(12));
    label->setWrapping(true);
    layout->addWidget(label);
    return row;
}

} // namespace

CommandBarPage::CommandBarPage(CommandBarFeature& feature, bool drawEnabled, QWidget* parent)
    : KuvoSettingsPage(parent), feature_(feature), drawEnabled_(drawEnabled) {
    addSection(KuvoModuleHeader::section(feature_, SettingsPage::commandBar, drawEnabled_));

    auto* howTo = new KuvoSection(
        T("How to use it"),
        T("It ships turned off for a reason: Alt+Space opens the window menu on many desktops. If yours "
          "uses it, give Kuvo Control a different shortcut here before turning it on and they won't fight."));
    auto* tryIt = new KuvoButtonStyle(T("Try it"), KuvoControlSize::small);
    connect(tryIt, &QAbstractButton::clicked, this, [this] { feature_.toggle(); });
    howTo->addRow(new SettingRow(T("Open it"), T("From any app. Type and press Enter."), tryIt));
    howTo->addRow(new ShortcutSettingRow(CommandBarFeature::shortcut(), feature_.shortcuts()));
    addSection(howTo);
    howTo_ = howTo;

    auto* finds = new KuvoSection(T("What it finds"));
    finds->addRow(commandPageTextRow(scatteredExample()));
    finds->addRow(commandPageTextRow(T(
        "With an empty search you only get Kuvo Control's own features. As soon as you type, your apps join "
        "in — always below, because this is Kuvo Control's search, not a launcher.")));
    addSection(finds);
    whatItFinds_ = finds;

    // refresh() follows both section pointers without a check, so it can run only after the two
    // assignments above.
    refresh();
    // With the page as the receiver, the connection ends when the page is destroyed, and a later
    // switch of the module calls nothing on it.
    connect(&feature_, &BaseFeature::enabledChanged, this, &CommandBarPage::refresh);
}

QString CommandBarPage::scatteredExample() {
    // Each language names its own title of the microphone command with a query that finds it.
    return T("It matches letters in order, even scattered: “mumi” finds “Mute the microphone”. Case and "
             "accents don't matter.");
}

void CommandBarPage::refresh() {
    // drawEnabled_ wins over the real state: with it set, the sections show even while the module
    // is off.
    const bool on = drawEnabled_ || feature_.isEnabled();
    howTo_->setVisible(on);
    whatItFinds_->setVisible(on);
}

} // namespace kuvo
