/*
 * Supplies the spring parameters for animations and decides whether to animate at all. The
 * reduced-motion setting comes through a replaceable callback, and an empty optional spring stands
 * for no animation. Each rhythm has one row holding its name and spring, from which the entering
 * and leaving springs are derived.
 */
#include "KuvoKit/KuvoMotion.h"

#include "KuvoKit/KuvoFamily.h"
#include "Platform/Paths.h"

#include <array>

namespace kuvo {

namespace KuvoMotion {

namespace {
// Being a local static, the callback is constructed on first use, so it can be set or read even
// during static initialisation. It stays empty until a source is set.
std::function<bool()>& source() {
    static std::function<bool()> read;
    return read;
}
} // namespace

bool reduceMotion() {
    return source() ? source()() : false;
}

void setReduceMotionSource(std::function<bool()> read) {
    source() = std::move(read);
}

std::optional<KuvoSpring> respectingReduceMotion(std::optional<KuvoSpring> animation) {
    return resolve(animation, reduceMotion());
}

std::optional<KuvoSpring> resolve(std::optional<KuvoSpring> animation, bool reduce) {
    if (reduce) return std::nullopt;
    return animation;
}

} // namespace KuvoMotion

namespace KuvoRhythms {

namespace {
struct Row {
    KuvoRhythm rhythm;
    const char* raw;
    KuvoSpring spring;
};
// Indexed by the enum's value, so the rows must keep the order of `KuvoRhythm`.
constexpr std::array<Row, 4> rows{{
    {KuvoRhythm::elastic, "elastic", {0.45, 0.7}},
    {KuvoRhythm::decisive, "decisive", {0.28, 0.82}},
    {KuvoRhythm::serene, "serene", {0.45, 1.0}},
    {KuvoRhythm::crisp, "crisp", {0.3, 1.0}},
}};
} // namespace

QString rawValue(KuvoRhythm rhythm) {
    return QString::fromLatin1(rows[static_cast<std::size_t>(rhythm)].raw);
}

std::optional<KuvoRhythm> fromRaw(const QString& raw) {
    for (const Row& row : rows)
        if (raw == QLatin1String(row.raw)) return row.rhythm;
    return std::nullopt;
}

KuvoSpring spring(KuvoRhythm rhythm) {
    return rows[static_cast<std::size_t>(rhythm)].spring;
}
KuvoSpring enter(KuvoRhythm rhythm) {
    return spring(rhythm);
}
KuvoSpring exit(KuvoRhythm rhythm) {
    // Keeps the rhythm's response and replaces its damping: elastic {0.45, 0.7} leaves with {0.45,
    // 1.0}.
    return {spring(rhythm).response, 1.0, 0};
}

KuvoRhythm forBundle(const QString& bundleID) {
    if (const auto app = KuvoFamily::app(bundleID)) return app->rhythm;
    return KuvoRhythm::crisp;
}

KuvoRhythm current() {
    return forBundle(QLatin1String(Paths::bundleIdentifier));
}

} // namespace KuvoRhythms

} // namespace kuvo
