/*
 * Holds the fixed facts of each settings page in one table and answers lookups from it. Lookups by
 * page index the table directly, while those from stored text or a module's id search and may find
 * nothing.
 */
#include "Core/SettingsPage.h"

#include "KuvoKit/Brand.h"
#include "Support/Text.h"

namespace kuvo::SettingsPages {

namespace {
struct Row {
    SettingsPage page;
    const char* raw;
    const char* title;
    const char* symbol;
    QRgb color; // 0 marks the brand accent
};
// The desktop's palette has no named system colours; these are the usual light-look values.
constexpr std::array<Row, 11> rows{{
    {SettingsPage::home, "home", "Home", "sparkles", 0},
    {SettingsPage::keepAwake, "keepAwake", "Keep awake", "cup.and.saucer.fill", 0xFFFF9500},
    {SettingsPage::switcher, "switcher", "Super+Tab by windows", "rectangle.on.rectangle", 0xFF007AFF},
    {SettingsPage::notch, "notch", "Dynamic notch", "sparkles.rectangle.stack", 0xFF333333},
    {SettingsPage::snapping, "snapping", "Window shortcuts", "rectangle.split.2x1", 0xFF30B0C7},
    {SettingsPage::clipboard, "clipboard", "Clipboard", "doc.on.clipboard", 0xFFFFCC00},
    {SettingsPage::tools, "tools", "Tools", "wrench.and.screwdriver.fill", 0xFF8E8E93},
    {SettingsPage::sound, "sound", "Sound", "speaker.wave.3.fill", 0xFFFF2D55},
    {SettingsPage::performance, "performance", "Performance", "gauge.with.dots.needle.33percent", 0xFF34C759},
    {SettingsPage::commandBar, "commandBar", "Command bar", "command", 0xFFFF2D55},
    {SettingsPage::about, "about", "About", "info.circle.fill", 0xFF8E8E93},
}};
// The enum value is the index, so rows must keep the enum's order: tools has value 6 and reads
// rows[6]. A page added to the enum needs its row at the same position, or later pages show
// another page's data.
const Row& rowOf(SettingsPage page) {
    return rows[static_cast<std::size_t>(page)];
}
} // namespace

QString rawValue(SettingsPage page) {
    return QString::fromLatin1(rowOf(page).raw);
}

std::optional<SettingsPage> fromRaw(const QString& raw) {
    for (const Row& row : rows)
        if (raw == QLatin1String(row.raw)) return row.page;
    return std::nullopt;
}

QString title(SettingsPage page) {
    // The table holds the untranslated key, so a language change needs no rebuilding of it.
    return T(rowOf(page).title);
}

QString symbol(SettingsPage page) {
    return QString::fromLatin1(rowOf(page).symbol);
}

QColor color(SettingsPage page) {
    const QRgb rgb = rowOf(page).color;
    // The other values carry their alpha in the top byte: 0xFF007AFF is opaque with red 0, green
    // 122 and blue 255.
    return rgb == 0 ? Brand::accent() : QColor::fromRgba(rgb);
}

std::optional<SettingsPage> forModule(const QString& featureID) {
    // Module ids differ from raw values in case ("keepawake" against "keepAwake"), so fromRaw
    // cannot stand in for this table.
    static const std::array<std::pair<const char*, SettingsPage>, 7> pages{{
        {"keepawake", SettingsPage::keepAwake},
        {"switcher", SettingsPage::switcher},
        {"notch", SettingsPage::notch},
        {"snapping", SettingsPage::snapping},
        {"clipboard", SettingsPage::clipboard},
        {"tools", SettingsPage::tools},
        {"sound", SettingsPage::sound},
    }};
    for (const auto& [id, page] : pages)
        if (featureID == QLatin1String(id)) return page;
    return std::nullopt;
}

} // namespace kuvo::SettingsPages
