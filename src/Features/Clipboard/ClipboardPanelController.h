#pragma once

#include "Features/Clipboard/ClipItem.h"
#include "Features/Clipboard/ClipboardSearch.h"
#include "Features/Clipboard/PanelKey.h"
#include "KuvoKit/KeyablePanel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kuvo {

class Displays;
class FloatingPanels;

// The floating history panel: a search-as-you-type list of the entries, walked with the arrow keys or the
// pointer, that closes on a choice, Escape or a click elsewhere. Keys reach the controller through an
// application-wide key filter installed while the panel shows; the search is built from the typed
// characters. The panel is made by `prepare` (or the first show) and kept; each opening shows a new view,
// made while the panel is closed.
class ClipboardPanelController : public QObject {
    Q_OBJECT
public:
    static constexpr double width = 480;

    ClipboardPanelController(Displays& displays, FloatingPanels& floating, QObject* parent = nullptr);
    ~ClipboardPanelController() override;

    std::function<void(const ClipItem&)> onSelect;
    std::function<void(const ClipItem&)> onDelete;
    std::function<void(const ClipItem&)> onPin;
    // Where the pointer is, in screen pixels: as the panel last saw it (the server is asked when it opens,
    // not at every keystroke). Tests set their own.
    std::function<QPointF()> pointerLocation;

    // Makes the panel's window, where a full list opens and through its first mapping, and the next
    // opening's view, laid out, ahead of the opening.
    void prepare();
    void show(std::vector<ClipItem> items);
    void hide();
    void update(std::vector<ClipItem> items);
    void commit(int index);
    bool isVisible() const;
    KeyablePanel* panel() const { return panel_; }

    const std::vector<ClipItem>& items() const { return items_; }
    int selection() const { return selection_; }
    const QString& query() const { return query_; }
    bool selectionFromKeyboard() const { return selectionFromKeyboard_; }
    const std::optional<QPointF>& mouseAnchor() const { return mouseAnchor_; }

    // Runs what one key asks; true when the key is taken.
    bool perform(const PanelKey& key);
    // The pointer entered row `index` (the list view's hover rule).
    void hovered(int index);

    // The panel's height for `count` rows shown.
    static double height(std::size_t count);
    // Its frame in bottom-left coordinates on a screen with this visible frame.
    static QRectF frame(std::size_t count, const QRectF& visibleFrame);
    // The entries of `all` whose description contains the search `query` (trimmed of blanks and tabs,
    // lower-cased), in order.
    static std::vector<ClipItem> filtered(const std::vector<ClipItem>& all, const QString& query);
    // Makes the search ready for `all` ahead of a show, so that neither the opening nor the first keystroke
    // reads every description.
    void prepareSearch(const std::vector<ClipItem>& all);

Q_SIGNALS:
    void itemsChanged();
    void selectionChanged();
    void queryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel's window and the next opening's view, laid out.
    void makeReady();
    void markKeyboardSelection();
    void setSelection(int selection);
    void applyFilter();
    struct Screen {
        QRectF visibleFrame;
        double primaryHeight = 0;
    };
    // The screen it opens on, read once per opening.
    std::optional<Screen> openingScreen() const;
    // Its frame in screen pixels for `count` rows shown.
    static QRect screenGeometry(std::size_t count, const Screen& screen);
    // `items_`: the entries of `allItems_` that match the search, once `search_` is prepared for them.
    void refilter();
    void resize();

    Displays& displays_;
    FloatingPanels& floating_;
    std::vector<ClipItem> items_;
    std::vector<ClipItem> allItems_;
    int selection_ = 0;
    QString query_;
    ClipboardSearch search_;
    std::optional<Screen> screen_;
    // The top edge of this opening, in pixels: the search line stays put while the results change.
    std::optional<int> top_;
    QPointF lastPointer_;
    QPointer<KeyablePanel> panel_;
    // The panel holds a view no opening has shown yet.
    bool viewReady_ = false;
    bool monitoring_ = false;
    std::optional<QPointF> mouseAnchor_;
    bool selectionFromKeyboard_ = true;
};

} // namespace kuvo
