/*
 * Builds the switcher's settings page from the feature's current values. The constructor adds the
 * Accessibility section when it is needed, fills the body once, and then lets the feature's
 * settingsChanged signal schedule further rebuilds. Each rebuild makes the option and help
 * sections anew, so the rows hold no state that must outlive them; the toggles write straight to
 * the feature.
 */
#include "Features/WindowSwitcher/SwitcherPage.h"

#include "Features/WindowSwitcher/SwitcherKeys.h"
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRow.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QVBoxLayout>

namespace kuvo {

SwitcherPage::SwitcherPage(WindowSwitcherFeature& feature, bool axGranted, bool screenGranted,
                           std::function<void()> grantAccessibility,
                           std::function<void()> grantScreenRecording, bool drawEnabled, QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::switcher, drawEnabled, parent), feature_(feature),
      screenGranted_(screenGranted), grantScreenRecording_(std::move(grantScreenRecording)) {
    // Added outside rebuild(), so it is made once, and its callback can be moved away. The screen
    // recording callback is kept as a member instead, because its row is made again with the body.
    if (!axGranted)
        addSection(permissionSection(PermissionRow::Kind::accessibility, std::move(grantAccessibility)));
    // Inside this constructor the virtual call runs this class's own rebuild(), which reads
    // feature_ and screenGranted_, both set by then.
    rebuild();
    connect(&feature_, &WindowSwitcherFeature::settingsChanged, this, &SwitcherPage::scheduleRebuild);
}

void SwitcherPage::rebuild() {
    replaceBody([this](QVBoxLayout& layout) {
        layout.addWidget(options());
        layout.addWidget(howTo());
    });
    // The name is set after replaceBody() on each rebuild, so it lands on the body that was just
    // filled.
    body()->setObjectName(QStringLiteral("kuvo.switcher.body"));
}

QWidget* SwitcherPage::options() {
    auto* section = new KuvoSection(T("Options"));
    // Where permissions count as always granted, the description leaves out the sentence about
    // Screen Recording.
    auto* thumbnails = new SettingToggle(
        T("Live thumbnails"),
        feature_.permissionsAlwaysGranted()
            ? T("A real preview of every window.")
            : T("A real preview of every window.") + QLatin1Char(' ') + T("Needs Screen Recording."),
        feature_.showThumbnails(), [this](bool on) { feature_.setShowThumbnails(on); });
    thumbnails->setObjectName(QStringLiteral("kuvo.switcher.thumbnails"));
    section->addRow(thumbnails);
    // The row depends on the setting as well as the permission, so it comes and goes with the
    // toggle at a rebuild. screenGranted_ keeps the value given at construction.
    if (feature_.showThumbnails() && !screenGranted_)
        section->addRow(new PermissionRow(PermissionRow::Kind::screenRecording, grantScreenRecording_));
    auto* optionTab = new SettingToggle(
        T("Also with Alt+Tab"),
        T("Opens the switcher with Alt+Tab as well as Super+Tab (confirmed when you release Alt)."),
        feature_.useOptionTab(), [this](bool on) { feature_.setUseOptionTab(on); });
    optionTab->setObjectName(QStringLiteral("kuvo.switcher.optionTab"));
    section->addRow(optionTab);
    auto* minimized =
        new SettingToggle(T("Include minimized windows"),
                          T("They appear last with an orange badge and are restored when chosen."),
                          feature_.includeMinimized(), [this](bool on) { feature_.setIncludeMinimized(on); });
    minimized->setObjectName(QStringLiteral("kuvo.switcher.includeMinimized"));
    section->addRow(minimized);
    return section;
}

QWidget* SwitcherPage::howTo() {
    // Rows for a single shortcut take their text from the SwitcherKey constants, so a changed
    // constant shows here too. Arrows, typing and releasing Super are no single Shortcut and are
    // written out.
    auto* section = new KuvoSection(
        T("How to use it"),
        T("While this module is on, Super+Tab (and Alt+Tab when allowed) opens this switcher instead of your "
          "window manager's. A window manager that already holds those keys keeps them."));
    const auto either = [](const Shortcut& first, const Shortcut& second) {
        return shortcutText(first) + QStringLiteral(" / ") + shortcutText(second);
    };
    section->addRow(
        new ShortcutRow(shortcutText(SwitcherKey::forward), T("opens the switcher and moves forward")));
    section->addRow(new ShortcutRow(shortcutText(SwitcherKey::backward), T("moves backwards")));
    section->addRow(new ShortcutRow(T("Super + arrows"), T("move around the grid")));
    section->addRow(new ShortcutRow(T("Type"), T("searches by window or app title")));
    section->addRow(new ShortcutRow(either(SwitcherKey::close, SwitcherKey::minimize),
                                    T("closes / minimizes the selected window")));
    // The wording follows the panel controller: hideSelectedApp() minimizes the windows one by one
    // and quitSelectedApp() closes them one by one.
    section->addRow(new ShortcutRow(either(SwitcherKey::hideApp, SwitcherKey::quitApp),
                                    T("minimizes / closes every window of its app")));
    section->addRow(new ShortcutRow(T("Release Super"), T("switches to the selected window")));
    section->addRow(new ShortcutRow(shortcutText(SwitcherKey::cancel), T("cancels")));
    return section;
}

} // namespace kuvo
