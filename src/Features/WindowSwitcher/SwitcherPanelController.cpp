/*
 * Runs a switcher session on one reusable panel. show() fills the model, puts a new SwitcherView
 * in the panel and starts following the pointer; hide() stops all that and drops the pictures.
 * Between them, filtering and removal derive the shown windows from allWindows, the session's full
 * list, and then lay the panel out again. capture_ numbers the sessions, so pictures and icon
 * turns that belong to an earlier one are ignored. The pointer and frame_ use a bottom-left
 * origin, and the frame is flipped only to place the Qt window.
 */
#include "Features/WindowSwitcher/SwitcherPanelController.h"

#include "Features/WindowSwitcher/SwitcherView.h"
#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Platform/Displays.h"
#include "Platform/FloatingPanels.h"
#include "Platform/Geometry.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Windows.h"
#include "Support/Text.h"

#include <QBackingStore>
#include <QPainterPath>
#include <QRegion>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

// Spaces and tabs only, as the query is typed.
QString switcherTrimmed(const QString& text) {
    // The two ends close in on each other: " ab " gives start 1 and end 3, so mid(1, 2). Text of
    // blanks alone ends as an empty string, which applyFilter() treats as no query.
    qsizetype start = 0, end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

SwitcherPanelController::SwitcherPanelController(Services services, QObject* parent)
    : QObject(parent), services_(services) {}

SwitcherPanelController::~SwitcherPanelController() {
    stopFollowingMouse();
    // Released here, while the panel still has its window id; panel_ itself is destroyed after
    // this body.
    if (panel_) services_.floating.release(static_cast<std::uintptr_t>(panel_->winId()));
}

void SwitcherPanelController::show(std::vector<SwitcherWindow> windows, int initialSelection,
                                   bool thumbnails) {
    // This must be the copy, since the next line moves the list away.
    model_.allWindows = windows;
    model_.setWindows(std::move(windows));
    model_.setFilter(QString());
    const int count = static_cast<int>(model_.windows().size());
    // An empty list is handled apart because std::clamp() needs its upper bound not to be below
    // the lower one. With 3 windows, an initial selection of 5 becomes 2.
    model_.setSelection(count == 0 ? 0 : std::clamp(initialSelection, 0, count - 1));
    model_.showThumbnails = thumbnails;
    model_.setThumbnails({});
    // Starting the gate at the present position means that a panel opening under a resting pointer
    // does not take the selection away from initialSelection.
    model_.hoverGate = SwitcherHoverGate{services_.pointer.location()};
    model_.itemSize = thumbnails ? QSizeF(210, 168) : QSizeF(152, 132);
    model_.cellFrames.clear();
    // Counted up before the capture and the icon loading start, as both remember this number to
    // know their session.
    ++capture_;
    if (thumbnails) captureThumbnails(model_.allWindows);
    if (!panel_) makePanel();
    if (view_) {
        // deleteLater() leaves the old view alive until the event loop runs; hiding it takes it
        // out of the layout right away.
        view_->hide();
        view_->deleteLater();
    }
    view_ = new SwitcherView(model_, [self = QPointer(this)](int index) {
        if (self) self->click(index);
    });
    view_->setTranslucent(services_.displays.compositing());
    // The grid goes on screen with placeholders; the icon theme is read once it has been drawn.
    connect(
        view_, &SwitcherView::painted, this, [this, session = capture_] { loadNextIcon(session); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    panel_->layout()->addWidget(view_);
    view_->show();
    shown_ = true;
    // Laid out before the panel is shown, so it does not appear with the geometry of the session
    // before.
    relayout();
    panel_->show();
    services_.floating.setLevel(static_cast<std::uintptr_t>(panel_->winId()), FloatingPanels::raisedLevel);
    startFollowingMouse();
}

// Goes through one full layout and paint off screen ahead of the first session. It does nothing
// once a panel exists, so it cannot disturb a session that is open.
void SwitcherPanelController::prepare() {
    if (panel_) return;
    makePanel();
    // A grid as large as a session shows (four full rows), so the window's pixel buffer is made at its
    // size too; what the cells draw (text, the placeholder's symbol) loads its fonts here.
    const auto screen = services_.displays.screenFor(services_.pointer.location());
    const double cell = 210 + SwitcherModel::spacing;
    // A visible width of 1920 gives 1632 / 218, so 7 columns.
    const int columns = screen ? std::max(1, int(screen->visibleFrame.width() * 0.85 / cell)) : 4;
    SwitcherWindow sample;
    sample.title = sample.appName = T("Window switcher");
    const std::vector<SwitcherWindow> samples(std::size_t(columns * visibleRowsAtMost), sample);
    model_.allWindows = samples;
    model_.setWindows(samples);
    const QPointer<SwitcherView> view = new SwitcherView(model_, [](int) {});
    view->setTranslucent(services_.displays.compositing());
    panel_->layout()->addWidget(view);
    relayout();
    // Left of and above every screen, whose coordinates start at 0; the panel never takes the focus.
    const QPoint at = panel_->pos();
    panel_->move(-panel_->width() - 10000, -panel_->height() - 10000);
    panel_->show();
    // repaint() paints at once; update() would wait for the event loop, and by then the panel is
    // hidden again.
    view->repaint();
    if (QBackingStore* store = panel_->backingStore()) store->flush(QRegion(panel_->rect()));
    panel_->hide();
    panel_->move(at);
    // Deleted directly, so the sample view is gone before the model is emptied below and emits
    // changed(). It was never stored in view_.
    delete view.data();
    model_.allWindows.clear();
    model_.setWindows({});
}

SwitcherView* SwitcherPanelController::view() const {
    return view_;
}

void SwitcherPanelController::makePanel() {
    // Never focused: the module's tap hands it the keys.
    panel_ =
        std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setFocusPolicy(Qt::NoFocus);
    panel_->setObjectName(QStringLiteral("KuvoWindowSwitcher"));
    panel_->setWindowTitle(T("Window switcher"));
    auto* layout = new QVBoxLayout(panel_.get());
    // Without margins the view starts at the panel's top-left corner, the origin that cellFrames
    // is measured from.
    layout->setContentsMargins(0, 0, 0, 0);
}

void SwitcherPanelController::hide() {
    stopFollowingMouse();
    // From here on, a capture that answers late or an icon turn still queued finds another number
    // and does nothing.
    ++capture_;
    services_.capture.releaseWindows();
    // Pictures are large and nothing reads them after the session.
    model_.setThumbnails({});
    shown_ = false;
    if (!panel_) return;
    services_.floating.release(static_cast<std::uintptr_t>(panel_->winId()));
    panel_->hide();
}

// Works out the columns, the panel's size and its place from the number of shown windows and the
// screen under the pointer. Without such a screen the columns and geometry stay as they were.
void SwitcherPanelController::relayout() {
    if (!panel_) return;
    ++layouts_;
    const auto under = services_.displays.screenFor(services_.pointer.location());
    if (!under) return;
    const DisplayInfo& screen = *under;

    const QSizeF cell = model_.itemSize;
    // An empty result counts as one cell, which keeps the panel at a usable size and columns above
    // zero for the division below.
    const int count = std::max<int>(1, static_cast<int>(model_.windows().size()));
    const double spacing = SwitcherModel::spacing, padding = SwitcherModel::padding;
    // n cells need n * width + (n - 1) * spacing + 2 * padding. Adding one spacing to both sides
    // lets this be solved by one division: 1920 wide with cells of 210 gives (1632 - 32 + 8) / 218
    // = 7.4, so 7.
    const int fit =
        std::max(1, static_cast<int>(std::floor((screen.visibleFrame.width() * 0.85 - 2 * padding + spacing) /
                                                (cell.width() + spacing))));
    const int columns = std::min(fit, count);
    model_.setColumns(columns);
    // Rounds up: 10 windows in 7 columns give 16 / 7 = 2 rows. The cap on the next line limits the
    // panel's height, not the number of windows in the model.
    const int rows = (count + columns - 1) / columns;
    const int visibleRows = std::min(rows, visibleRowsAtMost);
    const double width =
        std::max(minimumWidth, (columns - 1) * spacing + columns * cell.width() + 2 * padding);
    const double height = gridTop + 4 + visibleRows * cell.height() + (visibleRows - 1) * spacing + padding;
    const QPointF centre = screen.frame.center();
    // Kept in unflipped screen coordinates, because mouseMoved() compares it with the pointer's
    // location.
    frame_ = QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);

    const QRect placed = flipRect(frame_, services_.displays.primaryHeight()).toRect();
    panel_->setGeometry(placed);
    if (!services_.displays.compositing()) {
        // Without a compositing manager the clear corners would show black.
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), placed.size()), SwitcherView::cornerRadius,
                               SwitcherView::cornerRadius);
        panel_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    } else {
        // The panel outlives the session, so a mask set while there was no compositing has to be
        // taken off again.
        panel_->clearMask();
    }
}

void SwitcherPanelController::advance(int step) {
    const int count = static_cast<int>(model_.windows().size());
    if (count == 0) return;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one. With 5 windows, going back from 0 gives (-1 + 5) % 5 = 4.
    model_.setSelection(((model_.selection() + step) % count + count) % count);
}

void SwitcherPanelController::advanceRow(int rows) {
    const int count = static_cast<int>(model_.windows().size());
    if (count == 0) return;
    const int target = model_.selection() + rows * model_.columns();
    // Rows do not wrap. With 10 windows in 7 columns, down from 1 goes to 8, while down from 5
    // would be 12 and leaves the selection alone.
    if (target < 0 || target >= count) return;
    model_.setSelection(target);
}

void SwitcherPanelController::filterAppend(const QString& text) {
    model_.setFilter(model_.filter() + text);
    applyFilter(false);
}

void SwitcherPanelController::filterBackspace() {
    const QString& filter = model_.filter();
    if (filter.isEmpty()) return;
    // Removes a whole visible character, so a letter with a combining accent or an emoji made of
    // several code units goes in one step.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, filter);
    graphemes.toEnd();
    const qsizetype last = graphemes.toPreviousBoundary();
    model_.setFilter(filter.left(std::max<qsizetype>(0, last)));
    applyFilter(false);
}

// Rebuilds the shown list from allWindows. With keepSelection the selection stays on its window if
// that is still shown, or else near its old index; without it the first match is selected.
void SwitcherPanelController::applyFilter(bool keepSelection) {
    const QString query = switcherTrimmed(model_.filter()).toLower();
    // Read before setWindows(), since the selection is an index into the old list.
    const std::optional<SwitcherWindow> selected = selectedWindow();
    std::vector<SwitcherWindow> shown;
    for (const SwitcherWindow& window : model_.allWindows)
        if (query.isEmpty() || window.title.toLower().contains(query) ||
            window.appName.toLower().contains(query))
            shown.push_back(window);
    model_.setWindows(std::move(shown));
    const auto& windows = model_.windows();
    if (keepSelection && selected) {
        const auto kept = std::find(windows.begin(), windows.end(), *selected);
        if (kept != windows.end()) {
            model_.setSelection(static_cast<int>(kept - windows.begin()));
            relayout();
            return;
        }
    }
    const int count = static_cast<int>(windows.size());
    // After the last of 5 windows is removed, index 4 becomes 3; after one in the middle, the same
    // index now names the window that followed it.
    model_.setSelection(keepSelection && count > 0 ? std::clamp(model_.selection(), 0, count - 1) : 0);
    relayout();
}

// Returns a copy, so callers can go on using it after remove() has changed the lists. The range
// check also covers an empty list, where the selection is 0.
std::optional<SwitcherWindow> SwitcherPanelController::selectedWindow() const {
    const auto& windows = model_.windows();
    const int selection = model_.selection();
    if (selection < 0 || selection >= static_cast<int>(windows.size())) return std::nullopt;
    return windows[static_cast<std::size_t>(selection)];
}

void SwitcherPanelController::closeSelected() {
    const auto selected = selectedWindow();
    if (!selected) return;
    services_.windows.close(selected->id);
    // The cell goes at once, without waiting to see that the window has closed.
    remove({selected->id});
}

void SwitcherPanelController::minimizeSelected() {
    const auto selected = selectedWindow();
    if (!selected) return;
    services_.windows.minimize(selected->id);
    remove({selected->id});
}

std::vector<WindowId> SwitcherPanelController::windowsOfSelectedApp() const {
    const auto selected = selectedWindow();
    if (!selected) return {};
    // A window that names no process is an application of its own.
    if (selected->pid == 0) return {selected->id};
    std::vector<WindowId> ids;
    // Searches the full list, so windows of the application that the query hides are included.
    for (const SwitcherWindow& window : model_.allWindows)
        if (window.pid == selected->pid) ids.push_back(window.id);
    return ids;
}

void SwitcherPanelController::hideSelectedApp() {
    const auto ids = windowsOfSelectedApp();
    if (ids.empty()) return;
    // Windows already minimized get no second request, but remove() below takes them out of the
    // grid with the rest.
    for (const SwitcherWindow& window : model_.allWindows)
        if (!window.isMinimized && std::find(ids.begin(), ids.end(), window.id) != ids.end())
            services_.windows.minimize(window.id);
    remove(ids);
}

void SwitcherPanelController::quitSelectedApp() {
    const auto ids = windowsOfSelectedApp();
    if (ids.empty()) return;
    for (const WindowId id : ids)
        services_.windows.close(id);
    remove(ids);
}

void SwitcherPanelController::remove(const std::vector<WindowId>& ids) {
    std::erase_if(model_.allWindows, [&](const SwitcherWindow& window) {
        return std::find(ids.begin(), ids.end(), window.id) != ids.end();
    });
    applyFilter(true);
}

void SwitcherPanelController::click(int index) {
    // Selected first, so that onCommit finds the clicked window through selectedWindow().
    model_.setSelection(index);
    if (onCommit) onCommit();
}

void SwitcherPanelController::captureThumbnails(const std::vector<SwitcherWindow>& windows) {
    std::vector<WindowId> ids;
    ids.reserve(windows.size());
    for (const SwitcherWindow& window : windows)
        ids.push_back(window.id);
    if (ids.empty()) return;
    services_.capture.captureWindows(
        ids, previewSide, [self = QPointer(this), number = capture_](ScreenCapture::Images images) {
            // The pictures may come after hide() or during a later session, whose own pictures
            // they must not replace.
            if (!self || number != self->capture_) return;
            self->model_.setThumbnails(std::move(images));
        });
}

void SwitcherPanelController::loadNextIcon(std::uint64_t session) {
    if (session != capture_) return;
    const auto missing = [](const SwitcherWindow& window) {
        return window.icon.isNull() && !window.iconName.isEmpty();
    };
    const auto waiting = std::find_if(model_.allWindows.begin(), model_.allWindows.end(), missing);
    if (waiting == model_.allWindows.end()) return;
    // A copy, because fill() clears iconName in the very entry that waiting points to while it is
    // still comparing names.
    const QString name = waiting->iconName;
    const QImage icon = WindowEnumerator::themeIcon(name);
    const auto fill = [&](std::vector<SwitcherWindow>& windows) {
        for (SwitcherWindow& window : windows)
            if (window.iconName == name) {
                window.icon = icon;
                // Cleared even when the theme gave no icon, so the name is not looked up again and
                // the chain of turns comes to an end.
                window.iconName.clear();
            }
    };
    fill(model_.allWindows);
    // The shown list holds its own copies of the windows. Filling those in place keeps the order
    // and the selection, which applyFilter() would work out afresh.
    std::vector<SwitcherWindow> shown = model_.windows();
    fill(shown);
    model_.setWindows(std::move(shown));
    // One icon a turn: a key pressed meanwhile waits for one at most.
    QTimer::singleShot(0, this, [this, session] { loadNextIcon(session); });
}

void SwitcherPanelController::startFollowingMouse() {
    // Drops a monitor left from an earlier show(), so two calls without a hide() between them do
    // not leave two running.
    stopFollowingMouse();
    const PointerEventMask mask =
        pointerEventBit(PointerEventType::mouseMoved) | pointerEventBit(PointerEventType::leftMouseDragged);
    mouseMonitor_ = services_.pointer.addLocalMonitor(mask, [self = QPointer(this)](const PointerEvent&) {
        if (self) self->mouseMoved();
    });
}

void SwitcherPanelController::stopFollowingMouse() {
    if (mouseMonitor_) services_.pointer.removeMonitor(*mouseMonitor_);
    mouseMonitor_.reset();
}

void SwitcherPanelController::mouseMoved() {
    if (!panel_ || !shown_) return;
    const QPointF location = services_.pointer.location();
    if (!model_.hoverGate.accept(location)) return;
    const auto index = SwitcherHoverGate::cell(location, frame_, gridTop, model_.cellFrames);
    // The frames are written by the views and may still describe a longer list, so an index past
    // the present one is ignored.
    if (!index || *index < 0 || *index >= static_cast<int>(model_.windows().size())) return;
    // Moving about within one cell emits no signals.
    if (*index != model_.selection()) model_.setSelection(*index);
}

} // namespace kuvo
