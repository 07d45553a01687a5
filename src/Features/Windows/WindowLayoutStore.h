#pragma once

#include "Features/Windows/WindowLayout.h"
#include "Platform/Windows.h"
#include "Support/ShortcutBinding.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kuvo {

class Clock;
class Defaults;
class Displays;
class Permissions;
class ShortcutStore;

// The saved window layouts: the list and its file, the slot numbers, and the operations that capture,
// place and put back real windows. Every change of the list is written at once; a write that fails is
// reported, and the list in memory stays as changed. Used on the main thread.
class WindowLayoutStore : public QObject {
    Q_OBJECT
public:
    struct Services {
        Windows& windows;
        Displays& displays;
        Permissions& permissions;
        Clock& clock;
        Defaults& defaults;
        ShortcutStore& shortcuts;
    };
    // (text, symbol, seconds): a toast, already translated.
    using ShowToast = std::function<void(const QString&, const QString&, double)>;
    enum class Access {
        readWrite,
        readOnly, // a picture run: loads, never writes
    };

    static constexpr int slotCount = 9;
    // Key codes of the digits 1 to 9, the slots' default keys.
    static constexpr std::array<std::uint32_t, slotCount> digitKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25};
    // The slot bindings in slot order: "layouts.slot1"..., ids 501..., Ctrl+Alt with the digit.
    static const std::vector<ShortcutBinding>& shortcuts();
    // "layouts.undo", id 510, Ctrl+Alt+0.
    static const ShortcutBinding& undoShortcut();

    // Loads `filePath` at once. `ownPid` is this process, whose windows are never captured or placed.
    WindowLayoutStore(Services services, ShowToast toast, QString filePath, std::int64_t ownPid,
                      Access access = Access::readWrite, QObject* parent = nullptr);

    const std::vector<WindowLayout>& layouts() const { return layouts_; }
    const QString& filePath() const { return path_; }
    bool autoApply() const { return autoApply_; }
    void setAutoApply(bool on);
    bool canUndo() const { return !previousFrames_.empty(); }

    // The shortcut in force for the layout's slot, as the user reads it; none without a slot 1...9 or
    // when the user cleared that slot's shortcut.
    std::optional<QString> shortcutLabel(const WindowLayout& layout) const;
    // The smallest slot no layout holds.
    std::optional<int> firstFreeHotKey() const;
    // The first layout, in list order, holding the slot.
    const WindowLayout* holder(std::int64_t slot) const;
    // Gives the slot to the layout, taking it from any other (none removes the layout's slot).
    void setHotKey(std::optional<std::int64_t> slot, const WindowLayout& layout);
    // Takes the slot from the first layout holding it; that layout's name, or none when the slot was free.
    std::optional<QString> freeSlot(int slot);
    void remove(const WindowLayout& layout);
    // Writes the list; false when it is not on disk.
    bool persist();
    // Whether the last write put the list on disk.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

    // The visible windows as layout entries, in window-list order.
    std::vector<WindowLayout::Entry> capture() const;
    // Saves the windows under the trimmed name (none: the slot is the same-named layout's, else the first
    // free one); none when the name is blank or there is nothing to save.
    std::optional<WindowLayout> saveCurrent(const QString& name, std::optional<int> hotKey);
    void refresh(const WindowLayout& layout);
    void apply(const WindowLayout& layout);
    void undoLast();

    // The keys that reach a slot now, as the user reads them: its shortcut in force, else its default.
    QString slotKeys(std::int64_t slot) const;
    // The toast that says the list could not be written.
    void showSaveFailure() const;

Q_SIGNALS:
    void layoutsChanged();
    void autoApplyChanged(bool on);
    void canUndoChanged(bool on);

private:
    void load();
    bool write();
    bool takeSlot(std::int64_t slot);
    void place(WindowId window, const WindowLayout::Entry& entry);
    void setPreviousFrames(std::vector<std::pair<WindowId, QRectF>> frames);
    int screenCount() const;

    Services services_;
    ShowToast toast_;
    QString path_;
    std::int64_t ownPid_;
    Access access_; // read-only too while the file cannot be read
    std::vector<WindowLayout> layouts_;
    bool autoApply_;
    // The undo record of the last apply: each moved window and its frame before.
    std::vector<std::pair<WindowId, QRectF>> previousFrames_;
    // The file on disk could not be read as a list: it goes aside before the first write.
    bool keepAside_ = false;
    bool lastWriteSucceeded_ = true;
};

} // namespace kuvo
