/*
 * Stacks the settings home page from sections, working from its own copy of the context. Whether
 * the permission and storage sections appear is decided once, while the page is built. Module
 * switches are wired both ways to their features, so a change made elsewhere shows here too. The
 * login switch goes through setLogin instead, which tries the change first and then shows what
 * came of it. When the context asks for modules to be drawn enabled, their switches show on and
 * are left unconnected.
 */
#include "UI/HomePage.h"

#include "Core/BaseFeature.h"
#include "Core/SettingsNavigation.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SettingsIcon.h"
#include "KuvoKit/SymbolView.h"
#include "Platform/LoginItems.h"
#include "Support/Localization.h"
#include "Support/Text.h"
#include "UI/AppearanceRow.h"
#include "UI/ModuleIconsSection.h"
#include "UI/StorageSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

namespace {

// A module's icon, name, blurb (two lines at most) and switch.
QWidget* moduleRow(BaseFeature& feature, bool drawEnabled) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // A module without a page of its own has no colour to take, so its tile borrows that of the
    // tools page.
    const auto page = SettingsPages::forModule(feature.featureID());
    const QColor color = page ? SettingsPages::color(*page) : SettingsPages::color(SettingsPage::tools);
    layout->addWidget(new SettingsIcon(feature.symbol(), color, 26, row), 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(new KuvoLabel(feature.displayName(), M::textPrimary(), kuvoFont(13), row));
    auto* blurb = new KuvoLabel(feature.blurb(), M::textSecondary(), KuvoRow::subtitleFont(), row);
    blurb->setLineLimit(2);
    // The tooltip carries the full blurb, which the two-line limit may cut short on the row.
    blurb->setToolTip(feature.blurb());
    text->addWidget(blurb);
    layout->addLayout(text, 1);
    layout->addSpacing(12);
    // With drawEnabled the switch shows on whatever the feature's state is; otherwise it starts
    // from that state.
    auto* toggle = new KuvoToggle(drawEnabled || feature.isEnabled(), row);
    toggle->setAccessibleName(feature.displayName());
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    // A drawn-on row stays unconnected. Wired up, a click on it would change the real module.
    if (!drawEnabled) {
        QObject::connect(toggle, &KuvoToggle::toggled, &feature, &BaseFeature::setEnabled);
        QObject::connect(&feature, &BaseFeature::enabledChanged, toggle, [toggle](bool on) {
            // The switch and the feature report to each other, so a switch that already agrees is
            // left alone. For example, a click to on calls setEnabled(true), and an
            // enabledChanged(true) that comes back finds the switch on and ends there.
            if (toggle->isChecked() != on) toggle->setChecked(on);
        });
    }
    return row;
}

// The whole row is the click area.
class LinkRow : public QWidget {
public:
    LinkRow(std::function<void()> action, QWidget* parent = nullptr)
        : QWidget(parent), action_(std::move(action)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to land inside the row, so a press can be called off by dragging away
        // before letting go. An empty action makes the row do nothing.
        if (rect().contains(event->position().toPoint()) && action_) action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

// The order of the calls is the order on the page. context_ is set before them because the helpers
// and their lambdas read it through this page. general() also creates loginToggle_, which setLogin
// needs.
HomePage::HomePage(const SettingsPageContext& context, QWidget* parent)
    : KuvoSettingsPage(parent), context_(context) {
    addSection(header());
    // The grant is read once here, so the row goes away only when the page is built again.
    if (!context_.accessibilityGranted) {
        auto* section = new KuvoSection;
        section->addRow(new PermissionRow(PermissionRow::Kind::accessibility, context_.grantAccessibility));
        addSection(section);
    }
    addSection(modules());
    addSection(general());
    // Without a cache cleaner there is nothing to measure, and the section, which takes a
    // reference, is left out.
    if (context_.cache) addSection(new StorageSection(*context_.cache));
    addSection(new ModuleIconsSection(context_.features, context_.defaults, context_.moduleIcons,
                                      context_.drawEnabled));
    addSection(aboutLink());
}

QWidget* HomePage::header() {
    auto* section = new KuvoSection;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(14);
    auto* icon = new QLabel(content);
    QPixmap image = QPixmap::fromImage(Brand::appIcon(128));
    // The icon is rendered at 128 pixels and marked as two pixels to the point, so it measures 128
    // / 2 = 64 and fills the fixed 64 by 64 label while staying sharp on dense screens.
    image.setDevicePixelRatio(2.0);
    icon->setPixmap(image);
    icon->setFixedSize(64, 64);
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    text->addWidget(new KuvoLabel(QStringLiteral("Kuvo Control"), M::textPrimary(),
                                  kuvoFont(22, QFont::DemiBold), content));
    text->addWidget(new KuvoLabel(Brand::tagline(), M::textSecondary(), kuvoFont(13), content));
    text->addWidget(new KuvoLabel(T("Version %@ · free", Brand::version()), M::textTertiary(),
                                  KuvoRow::subtitleFont(), content));
    text->addStretch(1);
    row->addLayout(text, 1);
    section->addRow(content);
    return section;
}

QWidget* HomePage::modules() {
    auto* section = new KuvoSection(
        T("Modules"),
        T("Each module switches on or off here; its options live on its own page in the sidebar."));
    // Rows follow the order of the context's features. The list must hold no null pointers, as
    // each one is dereferenced.
    for (BaseFeature* feature : context_.features)
        section->addRow(moduleRow(*feature, context_.drawEnabled));
    return section;
}

QWidget* HomePage::general() {
    auto* section = new KuvoSection(T("General"));
    // The language names are left untranslated so that readers can find their own whatever
    // language the page is in; only the automatic entry is localized.
    std::vector<KuvoPickerOption> languages{
        {AppLanguages::rawValue(AppLanguage::automatic), T("Automatic (system language)")},
        {AppLanguages::rawValue(AppLanguage::portuguese), QStringLiteral("Português (Brasil)")},
        {AppLanguages::rawValue(AppLanguage::spanish), QStringLiteral("Español")},
        {AppLanguages::rawValue(AppLanguage::english), QStringLiteral("English")},
    };
    auto* language = new KuvoPicker(std::move(languages), AppLanguages::rawValue(Localization::preference()));
    connect(language, &KuvoPicker::chosen, this, [](const QVariant& value) {
        // An unrecognised value is dropped and the current preference stays, unlike the appearance
        // row, which turns one into its fallback.
        if (const auto choice = AppLanguages::fromRaw(value.toString())) Localization::setPreference(*choice);
    });
    section->addRow(new SettingRow(
        T("Language"), T("Follows the system language by default. Changing it relaunches Kuvo Control."),
        language));
    section->addRow(new AppearanceRow(context_.defaults, context_.language));

    // Without a login service the switch starts off.
    const bool loginOn = context_.loginItems && context_.loginItems->isEnabled();
    loginToggle_ = new SettingToggle(T("Open Kuvo Control at login"),
                                     T("So the modules are always available."), loginOn);
    connect(loginToggle_->toggle(), &KuvoToggle::clicked, this, [this](bool on) { setLogin(on); });
    section->addRow(loginToggle_);

    auto* review = new KuvoButtonStyle(
        KuvoKitStrings::text(KuvoKitText::reviewIntroduction, {}, context_.language), KuvoControlSize::small);
    connect(review, &QAbstractButton::clicked, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (context_.reviewIntroduction) context_.reviewIntroduction();
    });
    section->addRow(
        new SettingRow(T("Welcome"), T("Shows the introduction and the permissions again."), review));
    return section;
}

// Tries the change, then sets the switch and its subtitle from the outcome. It needs loginToggle_,
// so general() must have run. With no login service, asking for on gives the error "unavailable",
// an actual state of off, and a subtitle that ends in that word.
void HomePage::setLogin(bool on) {
    const std::optional<QString> error = context_.loginItems
                                             ? context_.loginItems->setEnabled(on)
                                             : std::optional<QString>(QStringLiteral("unavailable"));
    // Success is taken at its word. After a failure the state is read again, since the switch may
    // already have moved to the value that was refused.
    const bool actual = error ? (context_.loginItems && context_.loginItems->isEnabled()) : on;
    // Putting the switch right is not a user's choice, so its signals are held back until the
    // function ends.
    QSignalBlocker blocker(loginToggle_->toggle());
    loginToggle_->toggle()->setChecked(actual);
    // Both outcomes write the subtitle, so a later success clears an earlier error message.
    if (auto* subtitle = loginToggle_->label()->subtitle())
        subtitle->setText(error ? T("Couldn't change it: %@", *error)
                                : T("So the modules are always available."));
}

QWidget* HomePage::aboutLink() {
    auto* section = new KuvoSection;
    // The link only changes the shared navigation; the settings view listens to that and swaps the
    // page.
    auto* link = new LinkRow([this] { context_.navigation.setPage(SettingsPage::about); });
    auto* row = new QHBoxLayout(link);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("info.circle"), M::textPrimary(), 15, link));
    row->addWidget(new KuvoLabel(T("About Kuvo Control"), M::textPrimary(), KuvoRow::titleFont(), link), 1);
    row->addWidget(new SymbolView(QStringLiteral("chevron.right"), M::textTertiary(), 10, link));
    section->addRow(link);
    return section;
}

} // namespace kuvo
