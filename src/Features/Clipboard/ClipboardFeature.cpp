/*
 * Keeps the clipboard history in memory, saves it, and ties it to the panel, shortcuts, settings
 * and menus. Changes are made on a copy of the list and handed to assign(), which replaces items_,
 * announces the change and schedules a save. Loading is asynchronous: until loaded() has merged
 * the entries from disk with those copied meanwhile, saveNow() only notes that a save is due.
 * Pinned entries are placed ahead of the others and don't count towards the maximum. start() and
 * stop() switch the watching and the shortcuts; the list stays in memory across both.
 */
#include "Features/Clipboard/ClipboardFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/Clipboard/ClipboardFilter.h"
#include "Features/Clipboard/ClipboardPage.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace kuvo {
namespace {

const Setting<qint64> maxItemsSetting{"clipboard.maxItems", 40};
const Setting<bool> plainPasteSetting{"clipboard.plainPaste", true};
const Setting<bool> cleanURLsSetting{"clipboard.cleanURLs", false};
const Setting<bool> persistSetting{"clipboard.persist", false};
const Setting<bool> ignoreManagersSetting{"clipboard.ignoreManagers", true};
constexpr const char* excludedAppsKey = "clipboard.excludedApps";

// A stored 0 counts as not set and gives the fallback of 40. Other values are clamped because the
// setting has 64 bits and maxItems_ is an int: 5000000000 becomes 2147483647 instead of wrapping.
int readMaxItems(const Defaults& defaults) {
    const qint64 stored = defaults.value(maxItemsSetting);
    return stored == 0 ? int(maxItemsSetting.fallback) : int(std::clamp<qint64>(stored, INT_MIN, INT_MAX));
}

// A missing value or one that is not an array gives an empty list, and entries that are not
// strings are skipped, so a damaged setting can't stop the start.
QStringList readExcludedApps(const Defaults& defaults) {
    QStringList apps;
    const auto stored = defaults.object(QString::fromUtf8(excludedAppsKey));
    if (stored && stored->is_array())
        for (const auto& entry : *stored)
            if (entry.is_string()) apps.append(QString::fromStdString(entry.get<std::string>()));
    return apps;
}

bool anyPinned(const std::vector<ClipItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const ClipItem& item) { return item.pinned; });
}

} // namespace

// Builds the store in its default directory; the other constructor accepts one made by the caller.
ClipboardFeature::ClipboardFeature(FeatureContext& context, QObject* parent)
    : ClipboardFeature(context,
                       std::make_unique<ClipboardStore>(ClipboardStore::defaultDirectory(),
                                                        *context.platform.secrets, *context.platform.clock),
                       parent) {}

// Reads the settings and asks for the saved history, but watches nothing until start(). The
// connections are made before load(), so the entries it brings reach an open panel and the search
// like any later change.
ClipboardFeature::ClipboardFeature(FeatureContext& context, std::unique_ptr<ClipboardStore> store,
                                   QObject* parent)
    : BaseFeature(
          context.defaults, QStringLiteral("clipboard"), "Clipboard history",
          QStringLiteral("doc.on.clipboard"),
          "Saves what you copy (text, images and files) and pastes it whenever you want with Super+Shift+V.",
          true, parent),
      context_(context), pasteboard_(*context.platform.pasteboard), windows_(*context.platform.windows),
      store_(std::move(store)), panel_(*context.platform.displays, *context.platform.floatingPanels),
      keystroke_(*context.platform.scheduler, *context.platform.keyEvents, *context.platform.windows,
                 [this] { return ourWindowFocused(); }),
      lastChangeCount_(context.platform.pasteboard->changeCount()), maxItems_(readMaxItems(context.defaults)),
      persist_(context.defaults.value(persistSetting)), cleanURLs_(context.defaults.value(cleanURLsSetting)),
      plainPasteEnabled_(context.defaults.value(plainPasteSetting)),
      excludedApps_(readExcludedApps(context.defaults)),
      ignoreManagers_(context.defaults.value(ignoreManagersSetting)) {
    if (const auto front = activeWindowInfo()) frontApp_ = front->applicationId;
    connect(store_.get(), &ClipboardStore::memoryOnlyChanged, this,
            &ClipboardFeature::historyMemoryOnlyChanged);
    // A keychain that comes up late: what is sealed on disk joins what was copied meanwhile, and is saved.
    connect(store_.get(), &ClipboardStore::keychainReturned, this, [this] { load(); });
    // The panel is a member and can't outlive the feature, so these callbacks capture this without
    // a guard.
    panel_.onSelect = [this](const ClipItem& item) { paste(item); };
    panel_.onDelete = [this](const ClipItem& item) { remove(item); };
    panel_.onPin = [this](const ClipItem& item) { togglePin(item); };
    // An open panel follows the list: a copy read while it opens, a pin, a deletion.
    connect(this, &ClipboardFeature::itemsChanged, this, [this] {
        // A hidden panel needs no update: openPanel() passes it the current list.
        if (panel_.isVisible()) panel_.update(items_);
    });
    rebuildExclusions();
    load();
}

ClipboardFeature::~ClipboardFeature() = default;

// Built on the first call and shared from then on, so start(), stop() and commands() refer to the
// same binding.
const ShortcutBinding& ClipboardFeature::historyShortcut() {
    static const ShortcutBinding binding{QStringLiteral("clipboard.history"),
                                         200,
                                         T("Open the clipboard history"),
                                         {9, Shortcut::command | Shortcut::shift}};
    return binding;
}

const ShortcutBinding& ClipboardFeature::plainShortcut() {
    static const ShortcutBinding binding{QStringLiteral("clipboard.pastePlain"),
                                         201,
                                         T("Paste as plain text"),
                                         {9, Shortcut::command | Shortcut::shift | Shortcut::option}};
    return binding;
}

// Takes the current change count as already seen, so what was copied while the feature was off
// stays out of the history. The window in front is read here because activated() reports only
// later switches.
void ClipboardFeature::start() {
    lastChangeCount_ = pasteboard_.changeCount();
    const auto front = activeWindowInfo();
    frontApp_ = front ? std::optional(front->applicationId) : std::nullopt;
    if (front && front->pid != QCoreApplication::applicationPid()) lastForeignWindow_ = front->id;
    // Kept so that stop() can end it. activated() also calls poll(), which finds nothing new when
    // copied() has already handled the change.
    activation_ = connect(&windows_, &Windows::activeWindowChanged, this, &ClipboardFeature::activated);
    lastChangeAt_.reset();
    // Each copy is read as it is made, before the next can replace it; a clipboard that does not say when
    // it changes is polled.
    if (pasteboard_.announcesChanges())
        changes_ = connect(&pasteboard_, &Pasteboard::copied, this, &ClipboardFeature::copied);
    else
        startTimer(restingPoll);
    context_.hotKeys.bind(historyShortcut(), [self = QPointer(this)] {
        if (self) self->openPanel();
    });
    if (plainPasteEnabled_) bindPlainShortcut();
    // Off the shortcut's path, and once the start is done: the first opening then costs what any other does.
    QTimer::singleShot(0, this, [this] {
        if (!panel_.isVisible()) panel_.prepare();
    });
}

// Undoes what start() set up. The entries and a waiting save are left alone, so changes made just
// before still reach the disk.
void ClipboardFeature::stop() {
    timer_.reset();
    disconnect(changes_);
    disconnect(activation_);
    context_.hotKeys.unbind(historyShortcut());
    context_.hotKeys.unbind(plainShortcut());
    panel_.hide();
}

void ClipboardFeature::bindPlainShortcut() {
    context_.hotKeys.bind(plainShortcut(), [self = QPointer(this)] {
        if (self) self->pastePlain();
    });
}

void ClipboardFeature::togglePanel() {
    if (panel_.isVisible()) {
        panel_.hide();
        return;
    }
    openPanel();
}

// poll() picks up a copy made since the last tick; if its answer arrives after the panel is shown,
// itemsChanged brings it in. The window to paste into must be noted before show(), because the
// panel may take the focus.
void ClipboardFeature::openPanel() {
    poll();
    const auto front = activeWindowInfo();
    // A panel of ours outside the window manager's care can hold the keyboard with no window active.
    const bool oursInFront = front ? front->pid == QCoreApplication::applicationPid() : ourWindowFocused();
    // With one of our own windows in front, pasting goes to the last window of another
    // application.
    if (oursInFront)
        previousWindow_ = lastForeignWindow_;
    else
        previousWindow_ = front ? std::optional(front->id) : std::nullopt;
    panel_.show(items_);
}

// One of ours has the keyboard as the display server says; Qt's own idea of it can lag behind our panels
// that take the focus outside the window manager's care. Without a display server, Qt's word.
bool ClipboardFeature::ourWindowFocused() const {
    const auto focus = windows_.inputFocus();
    if (!focus) return QApplication::activeWindow() != nullptr;
    const auto ours = QGuiApplication::topLevelWindows();
    // Windows without a handle are passed over first, because winId() would create a native window
    // for them.
    return std::any_of(ours.begin(), ours.end(),
                       [&](const QWindow* window) { return window->handle() && window->winId() == *focus; });
}

// Empty both when no window is active and when the active one can't be described, so callers test
// a single result.
std::optional<WindowInfo> ClipboardFeature::activeWindowInfo() const {
    const auto active = windows_.activeWindow();
    return active ? windows_.window(*active) : std::nullopt;
}

void ClipboardFeature::setItems(std::vector<ClipItem> items) {
    assign(std::move(items));
}

// The one place where items_ is replaced. The new list is in place before the signal because its
// receivers read items_, and the save is scheduled for every change, so callers need not ask for
// one.
void ClipboardFeature::assign(std::vector<ClipItem> items) {
    items_ = std::move(items);
    // Entries are read for the search as they arrive rather than all when the panel opens.
    panel_.prepareSearch(items_);
    Q_EMIT itemsChanged();
    scheduleSave();
}

// Pinned entries first, each group newest first, and entries with equal dates keep their order.
// Unpinned a from 10:00, pinned P from 8:00 and unpinned b from 11:00 become P, b, a.
std::vector<ClipItem> ClipboardFeature::sorted(std::vector<ClipItem> items) {
    std::stable_partition(items.begin(), items.end(), [](const ClipItem& item) { return item.pinned; });
    const auto firstUnpinned =
        std::find_if(items.begin(), items.end(), [](const ClipItem& item) { return !item.pinned; });
    const auto newestFirst = [](const ClipItem& a, const ClipItem& b) { return a.date > b.date; };
    std::stable_sort(items.begin(), firstUnpinned, newestFirst);
    std::stable_sort(firstUnpinned, items.end(), newestFirst);
    return items;
}

// Drops unpinned entries from the end, which in a sorted list are the oldest. With a maximum of 2,
// the list P, a, b, c has three unpinned entries and loses c. Walking backwards keeps the
// positions still to be visited valid after an erase, and the signed index lets the loop end below
// 0, also for an empty list.
std::vector<ClipItem> ClipboardFeature::trimmed(std::vector<ClipItem> items, int maxItems) {
    auto unpinned =
        std::count_if(items.begin(), items.end(), [](const ClipItem& item) { return !item.pinned; });
    for (auto index = std::ptrdiff_t(items.size()) - 1; index >= 0 && unpinned > maxItems; --index) {
        if (items[std::size_t(index)].pinned) continue;
        items.erase(items.begin() + index);
        --unpinned;
    }
    return items;
}

// Places a new, unpinned entry directly after the last pin, or at the end when everything is
// pinned. One call can announce two changes: the insertion, and the trimming if it pushed the list
// over the maximum.
void ClipboardFeature::insert(ClipItem item) {
    auto items = items_;
    const auto at =
        std::find_if(items.begin(), items.end(), [](const ClipItem& entry) { return !entry.pinned; });
    items.insert(at, std::move(item));
    assign(std::move(items));
    trim();
}

// Assigns only if something was dropped; otherwise each insertion would signal and schedule its
// save twice.
void ClipboardFeature::trim() {
    auto items = trimmed(items_, maxItems_);
    if (items.size() != items_.size()) assign(std::move(items));
}

// Looks the entry up by id and flips the state held in the list, since the caller's copy may be
// older. Sorting then moves it to its place by date in the other group. Nothing is trimmed here,
// so unpinning can leave one entry too many until the next copy.
void ClipboardFeature::togglePin(const ClipItem& item) {
    auto items = items_;
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) return;
    found->pinned = !found->pinned;
    assign(sorted(std::move(items)));
}

void ClipboardFeature::remove(const ClipItem& item) {
    auto items = items_;
    std::erase(items, item);
    assign(std::move(items));
}

// Pinned entries stay. Before the load has finished, the flag makes loaded() and savePending()
// drop the unpinned entries from disk too; without it the merge would bring them back.
void ClipboardFeature::clear() {
    if (!didLoad_) clearedBeforeLoad_ = true;
    auto items = items_;
    std::erase_if(items, [](const ClipItem& entry) { return !entry.pinned; });
    assign(std::move(items));
}

void ClipboardFeature::setMaxItems(int maxItems) {
    maxItems_ = maxItems;
    context_.defaults.setValue(maxItemsSetting, qint64(maxItems));
    Q_EMIT settingsChanged();
    trim();
}

void ClipboardFeature::setPersist(bool persist) {
    persist_ = persist;
    context_.defaults.setValue(persistSetting, persist);
    Q_EMIT settingsChanged();
    // A waiting save is pointless here, as saveNow() writes at once. With persist_ now false, that
    // snapshot holds the pins and no history.
    if (!persist && saveWork_) {
        saveWork_->cancel();
        saveWork_.reset();
    }
    saveNow();
}

void ClipboardFeature::setCleanURLs(bool clean) {
    cleanURLs_ = clean;
    context_.defaults.setValue(cleanURLsSetting, clean);
    Q_EMIT settingsChanged();
}

void ClipboardFeature::setPlainPasteEnabled(bool enabled) {
    plainPasteEnabled_ = enabled;
    context_.defaults.setValue(plainPasteSetting, enabled);
    Q_EMIT settingsChanged();
    // While switched off the choice is only stored; start() applies it.
    if (!isEnabled()) return;
    if (enabled)
        bindPlainShortcut();
    else
        context_.hotKeys.unbind(plainShortcut());
}

void ClipboardFeature::setExcludedApps(QStringList apps) {
    excludedApps_ = std::move(apps);
    Defaults::Json list = Defaults::Json::array();
    for (const QString& app : excludedApps_)
        list.push_back(app.toStdString());
    context_.defaults.set(QString::fromUtf8(excludedAppsKey), std::move(list));
    // The filter is renewed before the signal, so a receiver already finds the new rules in force.
    rebuildExclusions();
    Q_EMIT settingsChanged();
}

void ClipboardFeature::setIgnoreKnownPasswordManagers(bool ignore) {
    ignoreManagers_ = ignore;
    context_.defaults.setValue(ignoreManagersSetting, ignore);
    rebuildExclusions();
    Q_EMIT settingsChanged();
}

// record() looks only at exclusions_, which is derived from the list and the password manager
// switch; a change to either has to come through here.
void ClipboardFeature::rebuildExclusions() {
    exclusions_ = ClipboardFilter::exclusions(excludedApps_, ignoreManagers_);
}

// Compares normalized ids, so another spelling of a listed application is not added twice. Returns
// false for an id that is empty after normalizing or already listed, and changes nothing then.
bool ClipboardFeature::excludeApp(const QString& bundleID) {
    const QString id = ClipboardFilter::normalized(bundleID);
    if (id.isEmpty()) return false;
    for (const QString& entry : excludedApps_)
        if (ClipboardFilter::normalized(entry) == id) return false;
    setExcludedApps(excludedApps_ + QStringList{id});
    return true;
}

// Removes every entry that normalizes to the same id, including those stored in another spelling.
void ClipboardFeature::stopExcluding(const QString& bundleID) {
    const QString id = ClipboardFilter::normalized(bundleID);
    QStringList apps = excludedApps_;
    apps.removeIf([&](const QString& entry) { return ClipboardFilter::normalized(entry) == id; });
    setExcludedApps(std::move(apps));
}

// The pause is not written to the settings. Changes made meanwhile still advance the change count,
// so they are not picked up when the pause ends.
void ClipboardFeature::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Q_EMIT pausedChanged(paused);
}

void ClipboardFeature::setHasUnreadableHistory(bool value) {
    if (value == hasUnreadableHistory_) return;
    hasUnreadableHistory_ = value;
    Q_EMIT hasUnreadableHistoryChanged(value);
}

// With persistence off, history is absent rather than empty; with it on and nothing unpinned, it
// is an empty list. Pins are included either way.
ClipboardStore::Snapshot ClipboardFeature::snapshot() const {
    ClipboardStore::Snapshot result;
    if (persist_) result.history.emplace();
    for (const ClipItem& item : items_) {
        if (item.pinned)
            result.pins.push_back(item);
        else if (persist_)
            result.history->push_back(item);
    }
    return result;
}

// With persistence off there is still something to write while pins exist, or when the last one
// was just removed and the disk may hold it. Every call restarts the delay, so a run of quick
// changes ends in one save.
void ClipboardFeature::scheduleSave() {
    if (!persist_ && !diskMayHavePins_ && !anyPinned(items_)) return;
    if (saveWork_) saveWork_->cancel();
    saveWork_ = context_.platform.scheduler->after(saveDelay, [self = QPointer(this)] {
        if (self) self->saveNow();
    });
}

void ClipboardFeature::saveNow() {
    // Before the load is done, items_ lacks what is still on disk, so writing it now could lose
    // those entries. The request is kept for loaded() or savePending().
    if (!didLoad_) {
        saveAfterLoad_ = true;
        return;
    }
    diskMayHavePins_ = anyPinned(items_);
    store_->save(snapshot());
}

// savePending() goes first, so that the flush also covers a save that was still waiting for its
// delay.
void ClipboardFeature::finishWrites(double timeout) {
    savePending();
    store_->flush(timeout);
}

void ClipboardFeature::savePending() {
    if (saveWork_) {
        saveWork_->cancel();
        saveWork_.reset();
        saveNow();
    }
    // Quitting before the saved history arrived: merge what was copied meanwhile with what is on disk
    // there, so neither is lost.
    if (!didLoad_ && saveAfterLoad_) {
        // Checked after the block above, because saveNow() may only just have set this flag.
        // Clearing it keeps a second call from asking for the same merge again.
        saveAfterLoad_ = false;
        // The callback works on copies and never touches the feature, so it doesn't depend on the
        // feature still being there. It repeats the steps of loaded(): drop what was cleared,
        // merge, sort, trim.
        store_->saveOver(persist_, [current = items_, cleared = clearedBeforeLoad_, persist = persist_,
                                    maxItems = maxItems_](std::vector<ClipItem> loaded) {
            if (cleared) std::erase_if(loaded, [](const ClipItem& item) { return !item.pinned; });
            auto items = trimmed(sorted(merge(loaded, current).items), maxItems);
            ClipboardStore::Snapshot result;
            if (persist) result.history.emplace();
            for (ClipItem& item : items) {
                if (item.pinned)
                    result.pins.push_back(std::move(item));
                else if (persist)
                    result.history->push_back(std::move(item));
            }
            return result;
        });
    }
}

// The handler for files set aside is in place before the load starts, so one found on the way is
// reported. This also runs again when the keychain returns.
void ClipboardFeature::load() {
    store_->setOnSetAside([self = QPointer(this)] {
        if (self) self->setHasUnreadableHistory(!self->store_->unreadableFiles().isEmpty());
    });
    store_->load(persist_, [self = QPointer(this)](std::vector<ClipItem> entries) {
        if (self) self->loaded(std::move(entries));
    });
}

void ClipboardFeature::loaded(std::vector<ClipItem> entries) {
    if (clearedBeforeLoad_) {
        std::erase_if(entries, [](const ClipItem& item) { return !item.pinned; });
        saveAfterLoad_ = true;
    }
    // Set before the list is assigned, so that the saves scheduled from here on are written
    // instead of being put off again.
    didLoad_ = true;
    diskMayHavePins_ = anyPinned(entries);
    Merged merged = merge(entries, items_);
    // With nothing from disk the list in memory is already complete, and no change is announced.
    if (!entries.empty()) {
        assign(sorted(std::move(merged.items)));
        trim();
    }
    // Entries copied before the load were not written yet, so they need a save even if nothing was
    // loaded.
    if (saveAfterLoad_ || !merged.copiedMeanwhile.empty()) {
        saveAfterLoad_ = false;
        scheduleSave();
    }
    setHasUnreadableHistory(!store_->unreadableFiles().isEmpty());
}

// Loaded entries come first and win when an id is on both sides. A new copy that repeats a loaded
// pin is dropped, while one that repeats an unpinned entry replaces it. Pinned x, y and z on disk
// with new copies x, y and w give x, z, y, w, and copiedMeanwhile holds y and w. The result is not
// in date order, so callers sort it.
ClipboardFeature::Merged ClipboardFeature::merge(const std::vector<ClipItem>& loaded,
                                                 const std::vector<ClipItem>& current) {
    QSet<QUuid> ids;
    std::vector<const ClipItem*> loadedPins;
    for (const ClipItem& item : loaded) {
        ids.insert(item.id);
        if (item.pinned) loadedPins.push_back(&item);
    }
    Merged result;
    for (const ClipItem& item : current) {
        // After a second load, entries may be both in memory and on disk; they are not new copies.
        if (ids.contains(item.id)) continue;
        const bool repeatsPin = std::any_of(loadedPins.begin(), loadedPins.end(), [&](const ClipItem* pin) {
            return ClipItem::sameContent(pin->content, item.content);
        });
        if (!repeatsPin) result.copiedMeanwhile.push_back(item);
    }
    for (const ClipItem& item : loaded) {
        const bool copiedAgain = std::any_of(
            result.copiedMeanwhile.begin(), result.copiedMeanwhile.end(),
            [&](const ClipItem& copy) { return ClipItem::sameContent(copy.content, item.content); });
        if (item.pinned || !copiedAgain) result.items.push_back(item);
    }
    result.items.insert(result.items.end(), result.copiedMeanwhile.begin(), result.copiedMeanwhile.end());
    return result;
}

// The last save has to be handed over before the store is told to finish.
void ClipboardFeature::prepareForQuit() {
    savePending();
    store_->finishForQuit();
}

// paused_ is read while the menu is built, but a click flips the state of that moment.
StatusMenuEntries ClipboardFeature::menuEntries(const QString& pauseTitle) {
    return {StatusMenuEntry::command(T("Clipboard history…"),
                                     [self = QPointer(this)] {
                                         if (self) self->togglePanel();
                                     }),
            StatusMenuEntry::toggle(pauseTitle, paused_, [this] { setPaused(!paused_); })};
}

QWidget* ClipboardFeature::makeSettingsPage(const SettingsPageContext& context) {
    return new ClipboardPage(*this, context_.shortcuts, context.accessibilityGranted,
                             context.grantAccessibility, context.drawEnabled);
}

std::vector<StatusMenuSection> ClipboardFeature::statusMenuSections() {
    // Gives the shared menu nothing while the feature is off; ownStatusMenu() makes no such check.
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries(T("Pause the clipboard history"))}};
}

StatusMenuEntries ClipboardFeature::ownStatusMenu() {
    return menuEntries(T("Pause the history"));
}

// Subtitles show the shortcuts as they are at the time of the call, so a list fetched earlier
// keeps the old ones.
std::vector<Command> ClipboardFeature::commands() {
    const QString group = T("Clipboard");
    const ShortcutStore& shortcuts = context_.shortcuts;
    // The translated group name is added to the fixed Spanish and English words, so a search for
    // it finds these commands in other languages too.
    const auto keywords = [&group](const char* words) {
        return QString::fromUtf8(words) + QLatin1Char(' ') + group;
    };
    return {{QStringLiteral("clipboard.panel"), T("Clipboard history"),
             Command::subtitleFor(group, shortcuts.shortcut(historyShortcut())),
             QStringLiteral("doc.on.clipboard"), keywords("portapapeles clipboard pegar paste copiar"),
             [this] { togglePanel(); }},
            {QStringLiteral("clipboard.plain"), T("Paste as plain text"),
             Command::subtitleFor(group, shortcuts.shortcut(plainShortcut())),
             QStringLiteral("doc.plaintext"), keywords("pegar paste plano plain formato"),
             [this] { pastePlain(); }},
            {QStringLiteral("clipboard.cleanurl"), T("Strip tracking from the copied link"), group,
             QStringLiteral("link"), keywords("url enlace link limpiar rastreo utm tracking"),
             [this] { cleanClipboardURL(); }}};
}

} // namespace kuvo
