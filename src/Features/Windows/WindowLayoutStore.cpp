/*
 * Keeps the window layouts in memory and writes the whole list to the file whenever it changes.
 * Saving captures the windows in view, applying matches saved entries to open windows and records
 * their former frames, and undoing puts those frames back. The methods that edit the list share
 * one order: change it, persist it, emit layoutsChanged, then show the outcome. A failed write
 * therefore leaves the change in memory, where the next successful write picks it up. Undo frames
 * are kept in memory only.
 */
#include "Features/Windows/WindowLayoutStore.h"

#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Permissions.h"
#include "Support/AX.h"
#include "Support/CountText.h"
#include "Support/Defaults.h"
#include "Support/ReferenceDate.h"
#include "Support/ShortcutStore.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

namespace kuvo {

namespace {

Q_LOGGING_CATEGORY(lcLayouts, "com.kelvorand.kuvo.control.layouts")

constexpr Setting<bool> autoApplySetting{"layouts.autoApply", false};
constexpr std::uint32_t ctrlAlt = Shortcut::control | Shortcut::option;
constexpr std::uint32_t digitZeroKeyCode = 29;
// Smaller windows are palettes and stubs, not worth putting back.
constexpr double smallestSide = 50;

const QString layoutSymbol = QStringLiteral("square.grid.2x2.fill");
const QString undoSymbol = QStringLiteral("arrow.uturn.backward");

} // namespace

// A slot's binding sits at index slot minus one: slot 1 is at index 0, with the identifier
// layouts.slot1 and the number 501. The returned reference stays valid for the rest of the run.
const std::vector<ShortcutBinding>& WindowLayoutStore::shortcuts() {
    // Built at first use, so the titles are in the interface language chosen by then.
    static const std::vector<ShortcutBinding> bindings = [] {
        std::vector<ShortcutBinding> result;
        for (int slot = 1; slot <= slotCount; ++slot)
            result.push_back({QStringLiteral("layouts.slot%1").arg(slot),
                              500 + static_cast<std::uint32_t>(slot), T("Layout %@", slot),
                              Shortcut{digitKeyCodes[static_cast<std::size_t>(slot - 1)], ctrlAlt}});
        return result;
    }();
    return bindings;
}

// Slot bindings are numbered from 501 up, so 510 is distinct only while there are fewer than ten
// slots.
const ShortcutBinding& WindowLayoutStore::undoShortcut() {
    static const ShortcutBinding binding{QStringLiteral("layouts.undo"), 510, T("Undo the last layout"),
                                         Shortcut{digitZeroKeyCode, ctrlAlt}};
    return binding;
}

// Loading can already write the file, when it hands out slots, but it emits no signal and shows no
// toast.
WindowLayoutStore::WindowLayoutStore(Services services, ShowToast toast, QString filePath,
                                     std::int64_t ownPid, Access access, QObject* parent)
    : QObject(parent), services_(services), toast_(std::move(toast)), path_(std::move(filePath)),
      ownPid_(ownPid), access_(access), autoApply_(services.defaults.value(autoApplySetting)) {
    load();
}

// The value is stored on every call, while the signal goes out only when it differs from the
// current one.
void WindowLayoutStore::setAutoApply(bool on) {
    services_.defaults.setValue(autoApplySetting, on);
    if (on == autoApply_) return;
    autoApply_ = on;
    Q_EMIT autoApplyChanged(on);
}

// After an unreadable file the list stays empty and every later write is refused. After an
// undecodable one the list is empty too, but the file stays where it is until the first write
// moves it aside.
void WindowLayoutStore::load() {
    auto read = WindowLayoutFile::read(path_);
    if (read.status == WindowLayoutFile::ReadStatus::unreadable) {
        // The saved layouts may still be in there: never written over.
        access_ = Access::readOnly;
        qCWarning(lcLayouts) << "el archivo de disposiciones no se puede leer; no se guarda nada" << path_;
        return;
    }
    if (read.status == WindowLayoutFile::ReadStatus::undecodable) {
        keepAside_ = true;
        qCWarning(lcLayouts) << "el archivo de disposiciones no se pudo leer; se aparta antes de escribir"
                             << path_;
        return;
    }
    layouts_ = std::move(read.layouts);

    // Layouts saved before slots existed take their place in the list as their slot, when it is free.
    std::set<std::int64_t> taken;
    for (const WindowLayout& layout : layouts_)
        if (layout.hotKey) taken.insert(*layout.hotKey);
    bool filled = false;
    // Each layout can only get the slot of its own position. With three layouts of which only the
    // second has a slot, slot 1, the first finds slot 1 taken and stays without, and the third
    // gets slot 3. Layouts beyond the last slot get none.
    for (std::size_t index = 0; index < layouts_.size() && index < slotCount; ++index) {
        const auto slot = static_cast<std::int64_t>(index + 1);
        if (layouts_[index].hotKey || taken.contains(slot)) continue;
        layouts_[index].hotKey = slot;
        taken.insert(slot);
        filled = true;
    }
    if (filled) persist();
}

// The result is also remembered, because saveCurrent() returns a layout even when the write failed
// and its caller has to be able to tell.
bool WindowLayoutStore::persist() {
    lastWriteSucceeded_ = write();
    return lastWriteSucceeded_;
}

bool WindowLayoutStore::write() {
    if (access_ == Access::readOnly) return false;
    if (keepAside_) {
        const QString stamp =
            QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               services_.clock.now().time_since_epoch())
                                               .count(),
                                           Qt::UTC)
                .toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // The new list is written once the old file has been moved, or when it no longer exists
        // and there is nothing to protect. If it is still there, the write is refused and
        // keepAside_ stays set, so the next write tries the move again.
        if (const auto aside = WindowLayoutFile::setAside(path_, stamp)) {
            qCWarning(lcLayouts) << "disposiciones ilegibles apartadas en" << *aside;
        } else if (QFileInfo::exists(path_)) {
            qCWarning(lcLayouts) << "no se pudieron apartar las disposiciones ilegibles; no se sobrescriben";
            return false;
        }
        keepAside_ = false;
    }
    const bool written = WindowLayoutFile::write(path_, WindowLayoutFile::encode(layouts_));
    if (!written) qCWarning(lcLayouts) << "no se pudieron guardar las disposiciones en" << path_;
    return written;
}

void WindowLayoutStore::showSaveFailure() const {
    toast_(T("The layouts couldn't be saved"), QStringLiteral("exclamationmark.triangle.fill"), 2.2);
}

// Always gives something to show: the bare number for a slot out of range, and the default keys
// when the shortcut store has none for the binding.
QString WindowLayoutStore::slotKeys(std::int64_t slot) const {
    if (slot < 1 || slot > slotCount) return QString::number(slot);
    const ShortcutBinding& binding = shortcuts()[static_cast<std::size_t>(slot - 1)];
    return shortcutText(services_.shortcuts.shortcut(binding).value_or(binding.fallback));
}

std::optional<QString> WindowLayoutStore::shortcutLabel(const WindowLayout& layout) const {
    // load() does not check the range of slot numbers, so this must come before the number is used
    // as an index.
    if (!layout.hotKey || *layout.hotKey < 1 || *layout.hotKey > slotCount) return std::nullopt;
    const auto shortcut =
        services_.shortcuts.shortcut(shortcuts()[static_cast<std::size_t>(*layout.hotKey - 1)]);
    // Unlike slotKeys(), there is no fallback to the default keys here.
    if (!shortcut) return std::nullopt;
    return shortcutText(*shortcut);
}

// Gives the lowest free slot: with 1 and 3 held, the answer is 2.
std::optional<int> WindowLayoutStore::firstFreeHotKey() const {
    for (int slot = 1; slot <= slotCount; ++slot)
        if (!holder(slot)) return slot;
    return std::nullopt;
}

// The pointer leads into the list, so it must not be used after a layout is added or removed. If
// several layouts have the slot, the first one counts; a layout without a slot never matches.
const WindowLayout* WindowLayoutStore::holder(std::int64_t slot) const {
    const auto found = std::find_if(layouts_.begin(), layouts_.end(),
                                    [slot](const WindowLayout& layout) { return layout.hotKey == slot; });
    return found == layouts_.end() ? nullptr : &*found;
}

// Clears the slot on every layout that has it, not just the first, so duplicates from a file end
// here. Nothing is written; that is left to the caller.
bool WindowLayoutStore::takeSlot(std::int64_t slot) {
    bool taken = false;
    for (WindowLayout& layout : layouts_)
        if (layout.hotKey == slot) {
            layout.hotKey.reset();
            taken = true;
        }
    return taken;
}

// An empty slot value takes the shortcut away from the layout. The layout is looked up by its id,
// so an outdated copy will do, and one that is no longer listed changes nothing.
void WindowLayoutStore::setHotKey(std::optional<std::int64_t> slot, const WindowLayout& layout) {
    const auto found = std::find_if(layouts_.begin(), layouts_.end(),
                                    [&](const WindowLayout& each) { return each.id == layout.id; });
    if (found == layouts_.end()) return;
    const QUuid id = found->id;
    // This has to come before the assignment. If the layout already holds the slot, it is cleared
    // here and set again below; the other way round it would end up without one.
    if (slot) takeSlot(*slot);
    for (WindowLayout& each : layouts_)
        if (each.id == id) each.hotKey = slot;
    const bool written = persist();
    Q_EMIT layoutsChanged();
    if (!written) showSaveFailure();
}

std::optional<QString> WindowLayoutStore::freeSlot(int slot) {
    const auto found = std::find_if(layouts_.begin(), layouts_.end(),
                                    [slot](const WindowLayout& layout) { return layout.hotKey == slot; });
    if (found == layouts_.end()) return std::nullopt;
    // Copied before the signal, since a receiver may change the list and leave the iterator
    // invalid.
    const QString name = found->name;
    found->hotKey.reset();
    const bool written = persist();
    Q_EMIT layoutsChanged();
    if (!written) {
        showSaveFailure();
        return std::nullopt;
    }
    return name;
}

// Pass a copy, not an element of the list: the id is compared while elements are being moved, and
// the name is read after the erase.
void WindowLayoutStore::remove(const WindowLayout& layout) {
    // A layout already gone (a second click on a stale row) writes and shows nothing.
    if (std::erase_if(layouts_, [&](const WindowLayout& each) { return each.id == layout.id; }) == 0) return;
    const bool written = persist();
    Q_EMIT layoutsChanged();
    if (written)
        toast_(T("Layout “%@” deleted", layout.name), QStringLiteral("trash"), 1.6);
    else
        showSaveFailure();
}

int WindowLayoutStore::screenCount() const {
    return static_cast<int>(services_.displays.screens().size());
}

// Joins two views of the windows by id: the enumerator decides which windows count and in what
// order, while the window info supplies application, title and frame. A window known to only one
// of them is left out.
std::vector<WindowLayout::Entry> WindowLayoutStore::capture() const {
    std::map<WindowId, WindowInfo> infos;
    for (WindowInfo& info : services_.windows.windows())
        infos.emplace(info.id, std::move(info));
    std::vector<WindowLayout::Entry> entries;
    for (const SwitcherWindow& record : WindowEnumerator::windows(services_.windows, false, ownPid_)) {
        const auto info = infos.find(record.id);
        // Windows of other desktops are not in view: a layout holds what the user sees.
        if (info == infos.end() || info->second.applicationId.isEmpty() || !info->second.onCurrentDesktop)
            continue;
        const QRectF& frame = info->second.frame;
        // Both sides must be larger than the limit: 50 by 400 is skipped, 51 by 400 is kept.
        // Written as a negation, the test also rejects a frame whose size is not a number.
        if (!(frame.width() > smallestSide && frame.height() > smallestSide)) continue;
        entries.push_back({info->second.applicationId, record.appName, info->second.title, frame.x(),
                           frame.y(), frame.width(), frame.height()});
    }
    return entries;
}

// A blank name ends the save silently, and no windows ends it with a toast; neither touches the
// list. A result only means that the layout is in memory.
std::optional<WindowLayout> WindowLayoutStore::saveCurrent(const QString& name, std::optional<int> hotKey) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    auto windows = capture();
    if (windows.empty()) {
        toast_(T("No windows to save"), QStringLiteral("macwindow"), 1.6);
        return std::nullopt;
    }
    WindowLayout layout{QUuid::createUuid(), trimmed,
                        screenCount(),       ReferenceDate::seconds(services_.clock.now()),
                        std::move(windows),  hotKey ? std::optional<std::int64_t>(*hotKey) : std::nullopt};
    // Done before the list is changed, so the former holder loses the slot whether the new layout
    // replaces an entry or is added.
    if (hotKey) takeSlot(*hotKey);
    const auto same = std::find_if(layouts_.begin(), layouts_.end(), [&](const WindowLayout& each) {
        return each.name.compare(trimmed, Qt::CaseInsensitive) == 0;
    });
    // Names are compared without regard to case, so saving "work" replaces "Work" at the same
    // position, with the new spelling and a new id. Without a requested slot the replacement
    // inherits the old one, while an added layout takes the lowest free slot or none.
    if (same != layouts_.end()) {
        if (!hotKey) layout.hotKey = same->hotKey;
        *same = layout;
    } else {
        if (!hotKey)
            if (const auto free = firstFreeHotKey()) layout.hotKey = *free;
        layouts_.push_back(layout);
    }
    const bool written = persist();
    Q_EMIT layoutsChanged();
    if (!written) {
        showSaveFailure();
        return layout;
    }
    const auto label = shortcutLabel(layout);
    const QString suffix = label ? QStringLiteral(" · ") + *label : QString();
    const auto count = static_cast<qint64>(layout.windows.size());
    toast_(Tn(count, "Layout “%@” saved · %@ windows%@", trimmed, count, suffix), layoutSymbol, 1.6);
    return layout;
}

// Name, id and slot stay as they are. The new time makes this layout the newest for its screen
// count, which is what the automatic apply looks for.
void WindowLayoutStore::refresh(const WindowLayout& layout) {
    const auto found = std::find_if(layouts_.begin(), layouts_.end(),
                                    [&](const WindowLayout& each) { return each.id == layout.id; });
    if (found == layouts_.end()) return;
    auto windows = capture();
    // With nothing in view the saved windows are kept rather than replaced by an empty set.
    if (windows.empty()) return;
    const int count = static_cast<int>(windows.size());
    found->windows = std::move(windows);
    found->screenCount = screenCount();
    found->savedAt = ReferenceDate::seconds(services_.clock.now());
    const bool written = persist();
    Q_EMIT layoutsChanged();
    if (written)
        toast_(Tn(count, "“%@” updated · %@ windows", layout.name, count), layoutSymbol, 1.6);
    else
        showSaveFailure();
}

void WindowLayoutStore::setPreviousFrames(std::vector<std::pair<WindowId, QRectF>> frames) {
    const bool before = canUndo();
    previousFrames_ = std::move(frames);
    if (canUndo() != before) Q_EMIT canUndoChanged(canUndo());
}

// Without the permission nothing changes, and the frames of the previous apply remain available
// for undo. The groups hold pointers into the layout's entries, so the layout must stay alive and
// unchanged until the end.
void WindowLayoutStore::apply(const WindowLayout& layout) {
    if (!services_.permissions.accessibilityGranted()) {
        services_.permissions.requestAccessibility();
        toast_(T("Needs the Accessibility permission"), QStringLiteral("exclamationmark.shield.fill"), 1.6);
        return;
    }
    // Remembered across the whole apply, so that clearing the frames and filling them again
    // through place() announces at most one change.
    const bool couldUndo = canUndo();
    previousFrames_.clear();
    int placed = 0;
    QStringList missing;

    // Groups in order of first appearance, entries in layout order within each.
    std::vector<std::pair<QString, std::vector<const WindowLayout::Entry*>>> groups;
    for (const WindowLayout::Entry& entry : layout.windows) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& each) { return each.first == entry.bundleID; });
        if (group == groups.end()) group = groups.insert(groups.end(), {entry.bundleID, {}});
        group->second.push_back(&entry);
    }

    std::vector<WindowInfo> frontToBack = services_.windows.windows();
    // Entries without a title match take the first remaining candidate, so this order decides
    // which window they get.
    std::reverse(frontToBack.begin(), frontToBack.end());
    int unplaced = 0;
    for (const auto& [bundleID, entries] : groups) {
        // No application has an empty identity: windows without one are never a file's to place.
        const auto ofApp = [&](const WindowInfo& info) {
            return !bundleID.isEmpty() && info.applicationId == bundleID && info.pid != ownPid_;
        };
        // An application counts as not open only when it has no window at all. If its windows are
        // all on other desktops, its entries are reported as missing windows instead.
        if (std::ranges::none_of(frontToBack, ofApp)) {
            missing << entries.front()->appName;
            continue;
        }
        // Every window of the application, whatever process shows it (one terminal process per window is
        // common), but only those in view: a window on another desktop is not the user's to move now.
        std::vector<const WindowInfo*> candidates;
        for (const WindowInfo& info : frontToBack)
            if (info.standard && info.onCurrentDesktop && ofApp(info)) candidates.push_back(&info);

        // Titles first, exactly; then the rest in order.
        std::vector<const WindowLayout::Entry*> unmatched;
        for (const WindowLayout::Entry* entry : entries) {
            const auto match =
                std::find_if(candidates.begin(), candidates.end(),
                             [&](const WindowInfo* info) { return info->title == entry->title; });
            if (match == candidates.end()) {
                unmatched.push_back(entry);
                continue;
            }
            place((*match)->id, *entry);
            // Removed so that no window is placed twice; two entries with the same title need two
            // windows.
            candidates.erase(match);
            ++placed;
        }
        // Runs after all title matches, or a leftover entry could take a window that a later entry
        // names. With entries a, b and c and open windows x and b, b goes to b, a takes x, and c
        // is counted as unplaced: two placed, one missing.
        for (const WindowLayout::Entry* entry : unmatched) {
            if (candidates.empty()) {
                ++unplaced;
                continue;
            }
            place(candidates.front()->id, *entry);
            candidates.erase(candidates.begin());
            ++placed;
        }
    }
    if (canUndo() != couldUndo) Q_EMIT canUndoChanged(canUndo());

    QString text = Tn(placed, "“%@”: %@ windows placed", layout.name, placed);
    if (unplaced > 0) text += Tn(unplaced, " · %@ windows missing", unplaced);
    if (!missing.isEmpty()) {
        missing.sort();
        text += T(" · not open: %@", missing.join(QStringLiteral(", ")));
    }
    // The undo hint appears only if something was placed and the undo action has a shortcut.
    if (placed > 0)
        if (const auto undo = services_.shortcuts.shortcut(undoShortcut()))
            text += T(" · %@ undoes", shortcutText(*undo));
    toast_(text, layoutSymbol, missing.isEmpty() ? 2.2 : 3.5);
}

// The window is looked up again because it may have closed since the list was taken.
void WindowLayoutStore::place(WindowId window, const WindowLayout::Entry& entry) {
    const auto info = services_.windows.window(window);
    if (!info) return;
    // Must be recorded before the move, or undo would restore the new frame. Only the frame is
    // kept, so a window that was minimized is not minimized again by undo.
    previousFrames_.emplace_back(window, info->frame);
    if (info->minimized) services_.windows.activate(window);
    AX::setFrame(services_.windows, window, QRectF(entry.x, entry.y, entry.width, entry.height));
}

void WindowLayoutStore::undoLast() {
    if (previousFrames_.empty()) {
        toast_(T("No layout to undo"), undoSymbol, 1.6);
        return;
    }
    int back = 0;
    for (const auto& [window, frame] : previousFrames_) {
        // A window closed since the apply is not put back, and not counted.
        if (!services_.windows.window(window)) continue;
        AX::setFrame(services_.windows, window, frame);
        ++back;
    }
    // Cleared only after the loop that reads the frames. Each apply can be undone once; a second
    // undo finds nothing.
    setPreviousFrames({});
    toast_(Tn(back, "Undone · %@ windows back in place", back), undoSymbol, 1.6);
}

} // namespace kuvo
