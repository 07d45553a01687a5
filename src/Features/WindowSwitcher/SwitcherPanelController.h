#pragma once

#include "Features/WindowSwitcher/SwitcherModel.h"
#include "Features/WindowSwitcher/SwitcherWindow.h"
#include "Platform/PointerEvents.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kuvo {

class Displays;
class FloatingPanels;
class ScreenCapture;
class SwitcherView;
class Windows;

// The switcher's floating grid: shows a session's windows, moves the selection, filters by the typed
// query and acts on the selected window. It never takes the keyboard (the module's tap hands it the keys);
// the pointer selects a cell by moving over it and commits with a click. Main thread only.
class SwitcherPanelController : public QObject {
    Q_OBJECT
public:
    static constexpr double gridTop = 30;
    static constexpr double minimumWidth = 420;
    static constexpr double previewSide = 400; // points, the longer side of a preview
    static constexpr int visibleRowsAtMost = 4;

    struct Services {
        Windows& windows;
        ScreenCapture& capture;
        Displays& displays;
        PointerEvents& pointer;
        FloatingPanels& floating;
    };

    explicit SwitcherPanelController(Services services, QObject* parent = nullptr);
    ~SwitcherPanelController() override;

    // Called when the user clicks a cell.
    std::function<void()> onCommit;

    void show(std::vector<SwitcherWindow> windows, int initialSelection, bool thumbnails);
    void hide();
    // Before the first session, off the key's path: makes the panel's window and draws a grid of sample
    // cells in it once off every screen, so the first session costs what a later one does.
    void prepare();
    void advance(int step);
    void advanceRow(int rows);
    void filterAppend(const QString& text);
    void filterBackspace();
    void closeSelected();
    void minimizeSelected();
    // Minimises every window of the selected window's application.
    void hideSelectedApp();
    // Closes every window of the selected window's application, as their close buttons would.
    void quitSelectedApp();
    std::optional<SwitcherWindow> selectedWindow() const;
    bool isEmpty() const { return model_.allWindows.empty(); }

    // Selects the cell and commits, as a click does.
    void click(int index);
    // The pointer moved over this program's windows.
    void mouseMoved();

    SwitcherModel& model() { return model_; }
    bool isShown() const { return shown_; }
    QWidget* panel() const { return panel_.get(); }
    SwitcherView* view() const;
    // Bottom-left coordinates; empty before the first layout.
    const QRectF& panelFrame() const { return frame_; }
    // How many layouts ran (each shown change of the grid lays it out again).
    int layouts() const { return layouts_; }

private:
    void makePanel();
    void relayout();
    void applyFilter(bool keepSelection);
    void remove(const std::vector<WindowId>& ids);
    void captureThumbnails(const std::vector<SwitcherWindow>& windows);
    // Loads the first application icon still missing from the session numbered `session`, then the next
    // in a later turn of the event loop.
    void loadNextIcon(std::uint64_t session);
    void startFollowingMouse();
    void stopFollowingMouse();
    std::vector<WindowId> windowsOfSelectedApp() const;

    Services services_;
    SwitcherModel model_;
    std::unique_ptr<QWidget> panel_;
    QPointer<SwitcherView> view_;
    QRectF frame_;
    bool shown_ = false;
    std::optional<PointerEvents::MonitorId> mouseMonitor_;
    // Numbers the sessions: only the current one's previews and icons reach the model, so a capture that
    // ends after its session did never shows its pictures in the next.
    std::uint64_t capture_ = 0;
    int layouts_ = 0;
};

} // namespace kuvo
