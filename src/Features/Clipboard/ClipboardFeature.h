#pragma once

#include "Core/BaseFeature.h"
#include "Features/Clipboard/ClipItem.h"
#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/Clipboard/ClipboardStore.h"
#include "Features/Clipboard/PasteKeystroke.h"
#include "Platform/Pasteboard.h"
#include "Platform/Scheduler.h"
#include "Platform/Windows.h"
#include "Support/ShortcutBinding.h"

#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

namespace kuvo {

struct FeatureContext;

// An installed application as the clipboard page lists it.
struct ExcludedApp {
    QString bundleID;
    QString name;
    QString iconName; // empty when the application is not installed
    bool installed = false;
};

// The "clipboard" module: owner of the history list, its settings and its hand-off to the store. The
// saved history is loaded from creation on; every change of the list schedules a debounced save.
class ClipboardFeature : public BaseFeature {
    Q_OBJECT
public:
    // With the default store in the user's data folder and the platform's keychain.
    explicit ClipboardFeature(FeatureContext& context, QObject* parent = nullptr);
    ClipboardFeature(FeatureContext& context, std::unique_ptr<ClipboardStore> store,
                     QObject* parent = nullptr);
    ~ClipboardFeature() override;

    static constexpr std::chrono::milliseconds saveDelay{1000};
    static constexpr std::chrono::milliseconds restingPoll{1000};
    static constexpr std::chrono::milliseconds fastPoll{250};
    // A change seen less than this long ago polls at the fast period.
    static constexpr std::chrono::milliseconds recentChange{4000};
    static constexpr int longestText = 20000;
    static constexpr qint64 largestImage = 50'000'000;
    static constexpr std::chrono::milliseconds panelPasteDelay{180};
    static constexpr std::chrono::milliseconds plainPasteDelay{50};

    // The module's two global shortcuts, titled in the interface language of the run.
    static const ShortcutBinding& historyShortcut();
    static const ShortcutBinding& plainShortcut();

    // Switched on: binds the history shortcut, and the plain-paste one while plain paste is on. Switched
    // off: unbinds both. The list, the settings and the store stay as they are.
    void start() override;
    void stop() override;
    // The history shortcut's action: shows the history panel, or hides it when it is showing.
    void togglePanel();
    // The history shortcut's action: always leaves the panel open, opened afresh when it already was. An
    // Escape that only cleared a search leaves it open, and the shortcut must not then close it.
    void openPanel();
    // The plain-paste shortcut's action: leaves only the clipboard's text on it and pastes it into the
    // front window.
    void pastePlain();
    // Removes the tracking from the link on the clipboard; whether there was one to clean. The answer
    // comes once the clipboard has been read.
    void cleanClipboardURL(std::function<void(bool)> done = {});
    ClipboardPanelController& panel() { return panel_; }

    // The user's excluded applications with their names, in stored order.
    std::vector<ExcludedApp> excludedAppEntries() const;
    // The known password managers installed here, read once per run.
    const std::vector<ExcludedApp>& installedPasswordManagers();

    // The estimated bytes of an image's pixels: bits per pixel of 8 or more count whole bytes, fewer
    // count one, an unknown depth four.
    static qint64 imageBytes(QSize pixels, int bitsPerPixel);
    // The first `longest` user-perceived characters of `text`, and whether there were more.
    static std::pair<QString, bool> cut(const QString& text, int longest = longestText);
    std::chrono::milliseconds currentInterval() const { return currentInterval_; }

    const std::vector<ClipItem>& items() const { return items_; }
    void setItems(std::vector<ClipItem> items);
    // A new entry at the top of the unpinned group, then trimmed.
    void insert(ClipItem item);
    void togglePin(const ClipItem& item);
    void remove(const ClipItem& item);
    void clear();

    int maxItems() const { return maxItems_; }
    void setMaxItems(int maxItems);
    bool persist() const { return persist_; }
    void setPersist(bool persist);
    bool cleanURLs() const { return cleanURLs_; }
    void setCleanURLs(bool clean);
    bool plainPasteEnabled() const { return plainPasteEnabled_; }
    void setPlainPasteEnabled(bool enabled);
    const QStringList& excludedApps() const { return excludedApps_; }
    void setExcludedApps(QStringList apps);
    bool ignoreKnownPasswordManagers() const { return ignoreManagers_; }
    void setIgnoreKnownPasswordManagers(bool ignore);
    const QSet<QString>& exclusions() const { return exclusions_; }
    bool excludeApp(const QString& bundleID);
    void stopExcluding(const QString& bundleID);

    bool paused() const { return paused_; }
    void setPaused(bool paused);
    bool hasUnreadableHistory() const { return hasUnreadableHistory_; }
    void setHasUnreadableHistory(bool value);
    // The keychain could not give a key: the history is kept in memory only and nothing is written.
    bool historyMemoryOnly() const { return store_->memoryOnly(); }
    ClipboardStore& store() { return *store_; }

    // Saves what is pending and waits at most `timeout` seconds for the store to finish writing.
    void finishWrites(double timeout);
    // Saves what is pending; the store finishes what it can without waiting long on a hung keychain.
    void prepareForQuit() override;

    QWidget* makeSettingsPage(const SettingsPageContext& context) override;
    // The history and its pause switch: in the main menu while the module is on, and in its own icon's
    // menu always.
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    // The history, plain paste and link cleaning in the command bar.
    std::vector<Command> commands() override;

    struct Merged {
        std::vector<ClipItem> items;
        std::vector<ClipItem> copiedMeanwhile;
    };
    static Merged merge(const std::vector<ClipItem>& loaded, const std::vector<ClipItem>& current);
    // Pinned entries first, each group newest first, stable.
    static std::vector<ClipItem> sorted(std::vector<ClipItem> items);
    static std::vector<ClipItem> trimmed(std::vector<ClipItem> items, int maxItems);

Q_SIGNALS:
    void itemsChanged();
    void pausedChanged(bool paused);
    void hasUnreadableHistoryChanged(bool value);
    void historyMemoryOnlyChanged(bool memoryOnly);
    void settingsChanged();

private:
    StatusMenuEntries menuEntries(const QString& pauseTitle);
    void poll(std::optional<QString> source = std::nullopt);
    // An announced copy, read as it was made; its source is the window in front now.
    void copied(const PasteboardContent& content);
    void record(const PasteboardContent& content, const std::optional<QString>& source);
    bool recordFiles(const QList<QUrl>& files);
    bool recordText(const PasteboardContent& content);
    void recordImage(const PasteboardImage& image);
    void startTimer(std::chrono::milliseconds interval);
    void tick();
    void activated();
    void paste(const ClipItem& item);
    // The active window, when there is one.
    std::optional<WindowInfo> activeWindowInfo() const;
    bool ourWindowFocused() const;
    ExcludedApp excludedApp(const QString& id) const;
    void bindPlainShortcut();
    void assign(std::vector<ClipItem> items);
    void trim();
    void rebuildExclusions();
    void scheduleSave();
    void saveNow();
    // Starts the debounced save now, or the merge with the disk when the load has not arrived.
    void savePending();
    void load();
    void loaded(std::vector<ClipItem> entries);
    ClipboardStore::Snapshot snapshot() const;

    FeatureContext& context_;
    Pasteboard& pasteboard_;
    Windows& windows_;
    std::unique_ptr<ClipboardStore> store_;
    ClipboardPanelController panel_;
    PasteKeystroke keystroke_;
    qint64 lastChangeCount_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastChangeAt_;
    ScheduledHandle timer_;
    std::chrono::milliseconds currentInterval_ = restingPoll;
    std::optional<QString> frontApp_;
    std::optional<WindowId> lastForeignWindow_;
    std::optional<WindowId> previousWindow_;
    QMetaObject::Connection activation_;
    QMetaObject::Connection changes_; // the clipboard's announcements, while started
    std::optional<std::vector<ExcludedApp>> installedManagers_;
    std::vector<ClipItem> items_;
    int maxItems_;
    bool persist_;
    bool cleanURLs_;
    bool plainPasteEnabled_;
    QStringList excludedApps_;
    bool ignoreManagers_;
    QSet<QString> exclusions_;
    bool paused_ = false;
    ScheduledHandle saveWork_;
    bool diskMayHavePins_ = false;
    bool didLoad_ = false;
    bool saveAfterLoad_ = false;
    bool clearedBeforeLoad_ = false;
    bool hasUnreadableHistory_ = false;
};

} // namespace kuvo
