#pragma once

#include "Platform/Scheduler.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

namespace kuvo {

class Displays;
class HotKeyCenter;
class WindowLayoutStore;

// The layouts' slot keys and the automatic apply, while the snapping module runs: a tap of a slot key
// applies its layout or saves the windows into the free slot; holding it 0.8 s frees the slot; the undo key
// undoes the last apply; 2 s after the number of screens last changed, the newest layout saved with the new
// number is applied when the user asked for that.
class WindowLayoutKeys : public QObject {
    Q_OBJECT
public:
    using ShowToast = std::function<void(const QString&, const QString&, double)>;

    static constexpr std::chrono::milliseconds holdTime{800};
    static constexpr std::chrono::milliseconds displayQuietTime{2000};

    WindowLayoutKeys(WindowLayoutStore& store, HotKeyCenter& hotKeys, Displays& displays,
                     Scheduler& scheduler, ShowToast toast, QObject* parent = nullptr);
    ~WindowLayoutKeys() override;

    void start();
    // Unbinds the keys, stops watching the screens, and drops a pending hold or display check.
    void stop();
    bool isRunning() const { return running_; }

    void slotPressed(int slot);
    void slotReleased(int slot);
    void screensChanged();

private:
    void registerHotKeys();
    void unregisterHotKeys();
    void freeSlot(int slot);
    void checkScreens();

    WindowLayoutStore& store_;
    HotKeyCenter& hotKeys_;
    Displays& displays_;
    Scheduler& scheduler_;
    ShowToast toast_;
    ScheduledHandle holdWork_;
    bool holdConsumed_ = false;
    QMetaObject::Connection screenObserver_;
    ScheduledHandle screenWork_;
    int lastScreenCount_;
    bool running_ = false;
};

} // namespace kuvo
