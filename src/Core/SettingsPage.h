#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace kuvo {

// The pages of the settings window, in sidebar order; stored by raw value.
enum class SettingsPage {
    home,
    keepAwake,
    switcher,
    notch,
    snapping,
    clipboard,
    tools,
    sound,
    performance,
    commandBar,
    about
};

namespace SettingsPages {
inline constexpr std::array<SettingsPage, 11> allCases{
    SettingsPage::home,        SettingsPage::keepAwake,  SettingsPage::switcher, SettingsPage::notch,
    SettingsPage::snapping,    SettingsPage::clipboard,  SettingsPage::tools,    SettingsPage::sound,
    SettingsPage::performance, SettingsPage::commandBar, SettingsPage::about};

QString rawValue(SettingsPage page);
// Exact, case-sensitive match.
std::optional<SettingsPage> fromRaw(const QString& raw);
// Translated on every read.
QString title(SettingsPage page);
QString symbol(SettingsPage page);
QColor color(SettingsPage page);
// The page of a module, none for the command bar and unknown modules.
std::optional<SettingsPage> forModule(const QString& featureID);
} // namespace SettingsPages

} // namespace kuvo
