/*
 * Holds the fixed list of family programs and finds which of them are installed. The search walks
 * the list in order, drops the running program and those without a desktop edition, and asks a
 * locator for the rest. Passing the locator in keeps the search independent of where entries come
 * from; installedSiblings supplies the real one.
 */
#include "KuvoKit/KuvoFamily.h"

#include "Platform/Paths.h"

#include <QFileInfo>
#include <algorithm>

namespace kuvo {

using Platform = KuvoFamilyApp::Platform;

bool KuvoFamilyApp::runsOnDesktop() const {
    return std::find(platforms.begin(), platforms.end(), Platform::mac) != platforms.end();
}

// completeBaseName removes just the last suffix, so "org.example.tool.desktop" gives
// "org.example.tool"; baseName would stop at the first dot.
QString KuvoFamilySibling::name() const {
    if (!entry.name.isEmpty()) return entry.name;
    return QFileInfo(entry.path).completeBaseName();
}

namespace KuvoFamily {

QString rawValue(Platform platform) {
    return platform == Platform::mac ? QStringLiteral("mac") : QStringLiteral("iphone");
}

// Must accept exactly the names rawValue writes; unknown input gives no value instead of a
// default.
std::optional<Platform> platformFromRaw(const QString& raw) {
    if (raw == QLatin1String("mac")) return Platform::mac;
    if (raw == QLatin1String("iphone")) return Platform::iphone;
    return std::nullopt;
}

const std::vector<KuvoFamilyApp>& apps() {
    // Built on first call and kept for the whole run, so references to it stay valid. Order
    // matters, since siblings are found and shown in it. The first entry uses the same constant
    // that installedSiblings passes as the running program, which is how this program drops out of
    // its own list. Adding or removing a desktop program also moves macSiblingsMax.
    static const std::vector<KuvoFamilyApp> family{
        {QStringLiteral("control"),
         QString::fromLatin1(Paths::bundleIdentifier),
         std::nullopt,
         {Platform::mac},
         KuvoRhythm::elastic},
        {QStringLiteral("agenda"),
         QStringLiteral("com.kelvorand.kuvo.agenda"),
         QStringLiteral("com.kelvorand.kuvo.agenda.mobile"),
         {Platform::mac, Platform::iphone},
         KuvoRhythm::serene},
        {QStringLiteral("lens"),
         QStringLiteral("com.kelvorand.kuvo.lens"),
         std::nullopt,
         {Platform::mac},
         KuvoRhythm::crisp},
        {QStringLiteral("shelf"),
         QStringLiteral("com.kelvorand.kuvo.shelf"),
         std::nullopt,
         {Platform::mac, Platform::iphone},
         KuvoRhythm::crisp},
        {QStringLiteral("keys"),
         QStringLiteral("com.kelvorand.kuvo.keys"),
         std::nullopt,
         {Platform::mac},
         KuvoRhythm::decisive},
        {QStringLiteral("pulse"),
         QStringLiteral("com.kelvorand.kuvo.pulse"),
         std::nullopt,
         {Platform::mac},
         KuvoRhythm::crisp},
        {QStringLiteral("passo"),
         QStringLiteral("com.kelvorand.kuvo.passo"),
         std::nullopt,
         {Platform::iphone},
         KuvoRhythm::serene},
    };
    return family;
}

// Returns a copy; a missing identifier gives no value, as does one that is not in the list.
std::optional<KuvoFamilyApp> app(const std::optional<QString>& bundleID) {
    if (!bundleID) return std::nullopt;
    for (const KuvoFamilyApp& entry : apps())
        if (entry.bundleID == *bundleID) return entry;
    return std::nullopt;
}

std::vector<KuvoFamilySibling> siblings(const std::optional<QString>& running, const Locator& locate) {
    std::vector<KuvoFamilySibling> found;
    for (const KuvoFamilyApp& entry : apps()) {
        // With no running identifier nothing is skipped here, so every desktop program is looked
        // up.
        if (running && entry.bundleID == *running) continue;
        if (!entry.runsOnDesktop()) continue;
        // An empty answer means not installed, and the program is left out without an error.
        if (auto located = locate(entry.bundleID)) found.push_back({entry, std::move(*located)});
    }
    return found;
}

std::vector<KuvoFamilySibling> installedSiblings(const Applications& applications) {
    // Capturing by reference is sound because the locator is used only during this call.
    return siblings(QString::fromLatin1(Paths::bundleIdentifier),
                    [&](const QString& bundleID) { return applications.entry(bundleID); });
}

} // namespace KuvoFamily

} // namespace kuvo
