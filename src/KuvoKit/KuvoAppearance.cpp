/*
 * Turns the stored choice of look into an application palette. The path runs from the stored name
 * through isDark, which asks the installed scheme source in the system case, to the palette that
 * apply sets. The source is shared by the whole process and must be installed before a system look
 * can follow the desktop; follow does that and connects the change signal. Until then system means
 * light.
 */
#include "KuvoKit/KuvoAppearance.h"

#include "KuvoKit/KuvoKitText.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoTheme.h"
#include "Platform/DesktopLook.h"
#include "Support/Defaults.h"

#include <QApplication>
#include <QPointer>

namespace kuvo::KuvoAppearances {

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
std::function<std::optional<bool>()>& schemeSource() {
    static std::function<std::optional<bool>()> source;
    return source;
}
} // namespace

// These names are the stored format: changing one makes values already saved under it read as the
// fallback. With no default label, compilers can warn about an enumerator that is not handled.
QString rawValue(KuvoAppearance appearance) {
    switch (appearance) {
    case KuvoAppearance::light:
        return QStringLiteral("light");
    case KuvoAppearance::dark:
        return QStringLiteral("dark");
    case KuvoAppearance::system:
        break;
    }
    return QStringLiteral("system");
}

// Searches through rawValue, so the names are written in one place. A new look must also be added
// to allCases, or its stored name will not be recognized.
std::optional<KuvoAppearance> fromRaw(const QString& raw) {
    for (const KuvoAppearance appearance : allCases)
        if (rawValue(appearance) == raw) return appearance;
    return std::nullopt;
}

QString title(KuvoAppearance appearance, KuvoLanguage language) {
    switch (appearance) {
    case KuvoAppearance::light:
        return KuvoKitTexts::text(KuvoKitText::appearanceLight, language);
    case KuvoAppearance::dark:
        return KuvoKitTexts::text(KuvoKitText::appearanceDark, language);
    case KuvoAppearance::system:
        break;
    }
    return KuvoKitTexts::text(KuvoKitText::appearanceSystem, language);
}

// Both failures end in the same fallback: a missing key matches no name, and neither does "Dark"
// with a capital letter.
KuvoAppearance stored(const Defaults& defaults) {
    return fromRaw(defaults.string(QString::fromLatin1(defaultsKey)).value_or(QString())).value_or(fallback);
}

// Just saves the choice; the visible look changes when apply or applyStored runs.
void store(KuvoAppearance appearance, Defaults& defaults) {
    defaults.set(QString::fromLatin1(defaultsKey), rawValue(appearance).toStdString());
}

bool isDark(KuvoAppearance appearance) {
    switch (appearance) {
    case KuvoAppearance::light:
        return false;
    case KuvoAppearance::dark:
        return true;
    case KuvoAppearance::system:
        break;
    }
    // Two cases lead to light here: no source is installed, or the source answers that it does not
    // know.
    return schemeSource() ? schemeSource()().value_or(false) : false;
}

// Replaces the previous source without touching the palette, so windows keep their colours until
// the next apply.
void setSystemSchemeSource(std::function<std::optional<bool>()> prefersDark) {
    schemeSource() = std::move(prefersDark);
}

// The window colour also steers the adaptive colours, as kuvoIsDark compares its lightness with
// 128. The dark window has 38 and the light one 236; a new shade must stay on its side of the
// limit, or widgets would draw the colours of the other look.
QPalette palette(bool dark) {
    QPalette p;
    const QColor window = dark ? kuvoHex(0x262626) : kuvoHex(0xECECEC);
    // Light text is black at an alpha of 217 of 255, about 85 percent, so it blends with whatever
    // lies behind it.
    const QColor text = dark ? kuvoHex(0xEEEEEE) : QColor(0, 0, 0, 217);
    const QColor base = dark ? kuvoHex(0x1E1E1E) : QColor(Qt::white);
    const QColor button = dark ? kuvoHex(0x3A3A3A) : kuvoHex(0xFAFAFA);
    // Every role of every group is set: a role left out keeps the light default, and styles draw scroll
    // bars and frames with those (a light groove in the dark look).
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, dark ? kuvoHex(0x2C2C2C) : kuvoHex(0xF4F4F4));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
        // A field's hint reads at 4.5:1 on the field.
        p.setColor(group, QPalette::PlaceholderText, dark ? kuvoHex(0x8A8A8A) : kuvoHex(0x6E6E6E));
        // White on the brand's own blue reads at under 3:1: a selection is the deep blue.
        p.setColor(group, QPalette::Highlight, KuvoTheme::accentDeep());
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, KuvoTheme::accent());
        p.setColor(group, QPalette::Light, dark ? kuvoHex(0x4A4A4A) : Qt::white);
        p.setColor(group, QPalette::Mid, dark ? kuvoHex(0x3A3A3A) : kuvoHex(0xC8C8C8));
        p.setColor(group, QPalette::Dark, dark ? kuvoHex(0x141414) : kuvoHex(0xA0A0A0));
        p.setColor(group, QPalette::Midlight, dark ? kuvoHex(0x424242) : kuvoHex(0xE3E3E3));
        p.setColor(group, QPalette::Shadow, dark ? kuvoHex(0x000000) : kuvoHex(0x767676));
        p.setColor(group, QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
        p.setColor(group, QPalette::LinkVisited, KuvoTheme::accent());
    }
    // Has to follow the loop, which also writes the normal text colour into the Disabled group and
    // would overwrite this one.
    const QColor disabledText = dark ? kuvoHex(0x6E6E6E) : kuvoHex(0xA8A8A8);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

void apply(KuvoAppearance appearance) {
    QApplication::setPalette(palette(isDark(appearance)));
}

void applyStored(const Defaults& defaults) {
    apply(stored(defaults));
}

// Installs the sources and the connection but sets no palette itself, so the first look still
// needs applyStored. The handler holds a reference to the defaults, which must therefore live as
// long as the look object.
void follow(DesktopLook& look, const Defaults& defaults) {
    // The sources sit in process-wide state and can outlast the look object. The QPointer turns
    // null when that object is destroyed; the scheme then reads as unknown and reduced motion as
    // off.
    const QPointer<DesktopLook> source = &look;
    setSystemSchemeSource(
        [source]() -> std::optional<bool> { return source ? source->prefersDark() : std::nullopt; });
    KuvoMotion::setReduceMotionSource([source] { return source && source->reduceMotion(); });
    // With the look object as context, the connection ends when it is destroyed. The stored choice
    // is read at each change, so a pinned light or dark look is left alone even if it was picked
    // after this call.
    QObject::connect(&look, &DesktopLook::changed, &look, [&defaults] {
        if (stored(defaults) == KuvoAppearance::system) apply(KuvoAppearance::system);
    });
}

} // namespace kuvo::KuvoAppearances
