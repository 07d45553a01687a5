#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kuvo {

// The notch panel's tabs. The raw value is how a tab is stored in settings.
enum class NotchTab { media, tray, calendar, sound, timer, performance, agents };

using NotchTabOrder = std::vector<NotchTab>;

namespace NotchTabs {
inline constexpr std::array<NotchTab, 7> allCases{NotchTab::media, NotchTab::tray,  NotchTab::calendar,
                                                  NotchTab::sound, NotchTab::timer, NotchTab::performance,
                                                  NotchTab::agents};
// The reorderable group in its standard order; performance and agents always follow it.
inline constexpr std::array<NotchTab, 5> leftTabs{NotchTab::media, NotchTab::tray, NotchTab::calendar,
                                                  NotchTab::sound, NotchTab::timer};

QString rawValue(NotchTab tab);
// Exact raw values only: "Performance" and "" name no tab.
std::optional<NotchTab> fromRawValue(const QString& raw);
bool isLeftTab(NotchTab tab);
NotchTabOrder defaultOrder();
// Translated; the English text when the catalogue has none.
QString title(NotchTab tab);
QString settingsHint(NotchTab tab);
// The tab's symbol in its settings row.
QString symbol(NotchTab tab);
} // namespace NotchTabs

} // namespace kuvo
