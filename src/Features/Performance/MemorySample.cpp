/*
 * Grades a set of memory byte counts as normal, warning or critical, and converts such a grade to
 * a fixed raw word, back from it, or to a translated title.
 */
#include "Features/Performance/MemorySample.h"

#include "Support/Text.h"

namespace kuvo {

QString MemoryPressures::rawValue(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return QStringLiteral("normal");
    case MemoryPressure::warning:
        return QStringLiteral("warning");
    case MemoryPressure::critical:
        return QStringLiteral("critical");
    }
    return {};
}

// Compares against what rawValue returns, so the two directions can't drift apart; the match is
// exact, and an unknown or empty text gives nothing.
std::optional<MemoryPressure> MemoryPressures::fromRaw(const QString& raw) {
    for (const MemoryPressure pressure :
         {MemoryPressure::normal, MemoryPressure::warning, MemoryPressure::critical})
        if (rawValue(pressure) == raw) return pressure;
    return std::nullopt;
}

QString MemoryPressures::title(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return T(LocalizedText::literal(QStringLiteral("Normal")),
                 QStringLiteral("Normal (memory pressure)"));
    case MemoryPressure::warning:
        return T("Warning");
    case MemoryPressure::critical:
        return T("Critical");
    }
    return {};
}

MemoryPressure MemorySample::pressure() const {
    // The negated test also catches a NaN total, and a zero total never reaches the divisions.
    if (!(physical > 0)) return MemoryPressure::normal;
    const double usedShare = used() / physical;
    const double compressedShare = compressed / physical;
    // Critical is tested first because such shares also pass the warning limits: 5 of 16 GB
    // compressed is 0.31, critical however much is used.
    if (compressedShare > 0.25 || usedShare > 0.95) return MemoryPressure::critical;
    if (usedShare > 0.85 || compressedShare > 0.10) return MemoryPressure::warning;
    return MemoryPressure::normal;
}

} // namespace kuvo
