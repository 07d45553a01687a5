#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <QPalette>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kuvo {

class Defaults;
class DesktopLook;

// The light, dark or system look of the whole program, stored under "kuvo.appearance".
enum class KuvoAppearance { light, dark, system };

namespace KuvoAppearances {
inline constexpr const char* defaultsKey = "kuvo.appearance";
inline constexpr KuvoAppearance fallback = KuvoAppearance::system;
inline constexpr std::array<KuvoAppearance, 3> allCases{KuvoAppearance::light, KuvoAppearance::dark,
                                                        KuvoAppearance::system};

QString rawValue(KuvoAppearance appearance);
// Exact, case-sensitive match.
std::optional<KuvoAppearance> fromRaw(const QString& raw);
QString title(KuvoAppearance appearance, KuvoLanguage language);
// A missing or unknown value reads as system.
KuvoAppearance stored(const Defaults& defaults);
void store(KuvoAppearance appearance, Defaults& defaults);

// Whether the look is dark: pinned for light and dark, the desktop's choice for system.
bool isDark(KuvoAppearance appearance);
// The composition root says how to read the desktop's colour scheme (none known: light).
void setSystemSchemeSource(std::function<std::optional<bool>()> prefersDark);
// The program's own palettes; Qt follows no desktop colour scheme by itself.
QPalette palette(bool dark);
// Sets the application palette for the look, so every window recolours at once.
void apply(KuvoAppearance appearance);
void applyStored(const Defaults& defaults);
// "System" reads the desktop's colour scheme and reduce-motion setting from `look`, and a stored "system"
// is applied again whenever the desktop changes them.
void follow(DesktopLook& look, const Defaults& defaults);
} // namespace KuvoAppearances

} // namespace kuvo
