/*
 * Translates a placement to and from its stored text and supplies the wording for the settings
 * page. rawValue() is the single table of stored names: fromRaw() searches it, and stored() and
 * store() go through the two, so writing and reading cannot drift apart.
 */
#include "Features/Performance/PerformancePlacement.h"

#include "Support/Defaults.h"
#include "Support/Text.h"

namespace kuvo::PerformancePlacements {

// These texts are saved in the defaults and identify the picker's options, so renaming one would
// make an existing choice read as the notch.
QString rawValue(PerformancePlacement placement) {
    switch (placement) {
    case PerformancePlacement::notch:
        return QStringLiteral("notch");
    case PerformancePlacement::menuBar:
        return QStringLiteral("menuBar");
    case PerformancePlacement::hidden:
        return QStringLiteral("hidden");
    }
    return QStringLiteral("notch");
}

// The comparison is exact, including case: "menuBar" is found, "menubar" falls back to the notch.
PerformancePlacement fromRaw(const QString& raw) {
    for (const PerformancePlacement placement : allCases)
        if (rawValue(placement) == raw) return placement;
    return PerformancePlacement::notch;
}

PerformancePlacement stored(const Defaults& defaults) {
    return fromRaw(defaults.string(QString::fromUtf8(key)).value_or(QString()));
}

void store(Defaults& defaults, PerformancePlacement placement) {
    defaults.set(QString::fromUtf8(key), rawValue(placement).toStdString());
}

QString title(PerformancePlacement placement) {
    switch (placement) {
    case PerformancePlacement::notch:
        return T("In the notch");
    case PerformancePlacement::menuBar:
        return T("In the tray");
    case PerformancePlacement::hidden:
        return T("Nowhere");
    }
    return {};
}

QString hint(PerformancePlacement placement) {
    switch (placement) {
    case PerformancePlacement::notch:
        return T("One more tab when the notch expands.");
    case PerformancePlacement::menuBar:
        return T("A small graph next to the other icons, always visible.");
    case PerformancePlacement::hidden:
        return T("Neither shown nor measured.");
    }
    return {};
}

} // namespace kuvo::PerformancePlacements
