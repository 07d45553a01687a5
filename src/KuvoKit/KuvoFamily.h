#pragma once

#include "KuvoKit/KuvoMotion.h"
#include "Platform/Applications.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// One program of the maker's family. Its bundle identifier is, on this desktop, its desktop-entry id.
struct KuvoFamilyApp {
    enum class Platform { mac, iphone };

    QString id;
    QString bundleID;
    std::optional<QString> iphoneBundleID;
    std::vector<Platform> platforms;
    KuvoRhythm rhythm;

    bool runsOnDesktop() const;
    friend bool operator==(const KuvoFamilyApp&, const KuvoFamilyApp&) = default;
};

// An installed sibling: its family entry and the desktop entry that installs it.
struct KuvoFamilySibling {
    KuvoFamilyApp app;
    ApplicationEntry entry;

    const QString& id() const { return app.id; }
    // The entry's name; the desktop file's name without ".desktop" when it has none.
    QString name() const;
    friend bool operator==(const KuvoFamilySibling& a, const KuvoFamilySibling& b) {
        return a.app == b.app && a.entry.path == b.entry.path;
    }
};

// Timing of the family celebration.
namespace KuvoFamilyGreeting {
inline constexpr std::chrono::seconds duration{4};
inline constexpr double stagger = 0.07;
} // namespace KuvoFamilyGreeting

namespace KuvoFamily {
using Locator = std::function<std::optional<ApplicationEntry>(const QString& bundleID)>;

QString rawValue(KuvoFamilyApp::Platform platform);
std::optional<KuvoFamilyApp::Platform> platformFromRaw(const QString& raw);

// The whole family, this program first; compiled in, nothing is fetched.
const std::vector<KuvoFamilyApp>& apps();
// The entry with exactly this bundle identifier.
std::optional<KuvoFamilyApp> app(const std::optional<QString>& bundleID);
// The installed desktop siblings in list order, never the running program itself; phone editions are
// never looked up.
std::vector<KuvoFamilySibling> siblings(const std::optional<QString>& running, const Locator& locate);
// `siblings` of this program over the installed desktop entries.
std::vector<KuvoFamilySibling> installedSiblings(const Applications& applications);
} // namespace KuvoFamily

} // namespace kuvo
