#include "Features/Clipboard/ClipboardPanelController.h"

#include "Features/Clipboard/ClipboardListView.h"
#include "KuvoKit/KeyablePanel.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kuvo {
namespace {

constexpr double rowHeight = 58;
constexpr double chrome = 74;
constexpr double emptyHeight = 200;
constexpr double tallest = 560;
constexpr double aboveCentre = 60;
// The fewest rows that make the panel its tallest.
constexpr std::size_t rowsAtTallest = std::size_t((tallest - chrome) / rowHeight) + 1;

} // namespace

ClipboardPanelController::ClipboardPanelController(Displays& displays, FloatingPanels& floating,
                                                   QObject* parent)
    : QObject(parent), pointerLocation([this] { return lastPointer_; }), displays_(displays),
      floating_(floating) {}

ClipboardPanelController::~ClipboardPanelController() {
    hide();
    delete panel_.data();
}

double ClipboardPanelController::height(std::size_t count) {
    if (count == 0) return emptyHeight;
    return std::min(rowHeight * double(count) + chrome, tallest);
}

QRectF ClipboardPanelController::frame(std::size_t count, const QRectF& visibleFrame) {
    const double h = height(count);
    return {visibleFrame.center().x() - width / 2, visibleFrame.center().y() - h / 2 + aboveCentre, width, h};
}

std::vector<ClipItem> ClipboardPanelController::filtered(const std::vector<ClipItem>& all,
                                                         const QString& query) {
    const QByteArray term = ClipboardSearch::term(query);
    std::vector<ClipItem> result;
    for (const ClipItem& item : all)
        if (ClipboardSearch::contains(ClipboardSearch::key(item), term)) result.push_back(item);
    return result;
}

void ClipboardPanelController::prepareSearch(const std::vector<ClipItem>& all) {
    search_.prepare(all);
}

void ClipboardPanelController::refilter() {
    items_.clear();
    for (const std::size_t index : search_.matching(ClipboardSearch::term(query_)))
        items_.push_back(allItems_[index]);
}

void ClipboardPanelController::show(std::vector<ClipItem> items) {
    allItems_ = std::move(items);
    query_.clear();
    items_ = allItems_;
    search_.prepare(allItems_);
    // Asked of the server once per opening; while the panel shows, its own pointer events keep it.
    lastPointer_ = QCursor::pos();
    screen_ = openingScreen();
    top_.reset();
    markKeyboardSelection();
    selection_ = 0;
    Q_EMIT queryChanged();
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
    makeReady();
    // The view made ahead is the one this opening shows; the next one is made after it closes.
    viewReady_ = false;
    resize();
    panel_->present();
    if (!monitoring_) {
        QCoreApplication::instance()->installEventFilter(this);
        monitoring_ = true;
    }
}

void ClipboardPanelController::prepare() {
    makeReady();
    // Ahead of an opening only: on the way to one it would only add to it.
    panel_->prepareFirstShow();
}

void ClipboardPanelController::makeReady() {
    if (!panel_) {
        panel_ = new KeyablePanel(floating_, displays_);
        panel_->setCornerRadius(ClipboardListView::radius);
        panel_->setObjectName(QStringLiteral("kuvo.clipboard.panel"));
        panel_->setWindowTitle(QStringLiteral("Kuvo Control"));
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        connect(panel_, &KeyablePanel::resignedKey, this, [this] { hide(); });
        // Where a full list opens, so that the first opening moves nothing.
        if (const auto screen = openingScreen()) panel_->setGeometry(screenGeometry(rowsAtTallest, *screen));
    }
    if (viewReady_) return;
    // Every opening starts from a new view: at the top, nothing hovered.
    QLayout* layout = panel_->layout();
    while (auto* old = layout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    layout->addWidget(new ClipboardListView(*this));
    viewReady_ = true;
    // The window, its styles, layout and pixel buffer at the tallest size, so an opening only fills them
    // in. A new buffer's memory comes in page by page as it is first drawn on: drawn on here once, and
    // flushed, or the unshown paint would hold up the window's end at quit.
    panel_->resize(int(width), int(tallest));
    panel_->winId();
    panel_->ensurePolished();
    layout->activate();
    if (QBackingStore* store = panel_->backingStore()) {
        const QRect all(QPoint(), panel_->size());
        store->resize(all.size());
        store->beginPaint(all);
        store->endPaint();
        store->flush(all);
    }
}

void ClipboardPanelController::hide() {
    if (monitoring_) {
        QCoreApplication::instance()->removeEventFilter(this);
        monitoring_ = false;
    }
    if (!panel_ || !panel_->isVisible()) return;
    panel_->hide();
    // Not at once: the view may be the one whose click is closing the panel.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) makeReady();
    });
}

bool ClipboardPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

void ClipboardPanelController::update(std::vector<ClipItem> items) {
    std::optional<QUuid> selected;
    if (selection_ >= 0 && std::size_t(selection_) < items_.size())
        selected = items_[std::size_t(selection_)].id;
    allItems_ = std::move(items);
    search_.prepare(allItems_);
    refilter();
    int selection = std::max(0, std::min(int(items_.size()) - 1, selection_));
    if (selected) {
        const auto found = std::find_if(items_.begin(), items_.end(),
                                        [&](const ClipItem& item) { return item.id == *selected; });
        if (found != items_.end()) selection = int(found - items_.begin());
    }
    Q_EMIT itemsChanged();
    setSelection(selection);
    resize();
}

void ClipboardPanelController::commit(int index) {
    if (index < 0 || std::size_t(index) >= items_.size()) {
        hide();
        return;
    }
    if (onSelect) onSelect(items_[std::size_t(index)]);
}

void ClipboardPanelController::markKeyboardSelection() {
    selectionFromKeyboard_ = true;
    mouseAnchor_ = pointerLocation();
}

void ClipboardPanelController::setSelection(int selection) {
    if (selection == selection_) return;
    selection_ = selection;
    Q_EMIT selectionChanged();
}

void ClipboardPanelController::applyFilter() {
    refilter();
    Q_EMIT itemsChanged();
    markKeyboardSelection();
    selection_ = 0;
    Q_EMIT selectionChanged();
    resize();
}

std::optional<ClipboardPanelController::Screen> ClipboardPanelController::openingScreen() const {
    const auto screen = displays_.mainScreen();
    if (!screen) return std::nullopt;
    return Screen{screen->visibleFrame, displays_.primaryHeight()};
}

QRect ClipboardPanelController::screenGeometry(std::size_t count, const Screen& screen) {
    return flipRect(frame(count, screen.visibleFrame), screen.primaryHeight).toRect();
}

void ClipboardPanelController::resize() {
    if (!panel_ || !screen_) return;
    QRect geometry = screenGeometry(items_.size(), *screen_);
    // Placed about the screen's centre as it opens, then grown and shrunk from its top edge.
    if (top_)
        geometry.moveTop(*top_);
    else
        top_ = geometry.top();
    panel_->setGeometry(geometry);
    panel_->update();
}

void ClipboardPanelController::hovered(int index) {
    if (mouseAnchor_ && *mouseAnchor_ == pointerLocation()) return;
    mouseAnchor_.reset();
    selectionFromKeyboard_ = false;
    setSelection(index);
}

bool ClipboardPanelController::perform(const PanelKey& key) {
    const bool valid = selection_ >= 0 && std::size_t(selection_) < items_.size();
    switch (key.kind) {
    case PanelKey::Kind::choose:
        commit(key.index);
        return true;
    case PanelKey::Kind::type:
        query_ += key.text;
        Q_EMIT queryChanged();
        applyFilter();
        return true;
    case PanelKey::Kind::close:
        hide();
        return true;
    case PanelKey::Kind::clearQuery:
        query_.clear();
        Q_EMIT queryChanged();
        applyFilter();
        return true;
    case PanelKey::Kind::moveUp:
        if (selection_ >= 1) {
            markKeyboardSelection();
            setSelection(selection_ - 1);
        }
        return true;
    case PanelKey::Kind::moveDown:
        if (selection_ < int(items_.size()) - 1) {
            markKeyboardSelection();
            setSelection(selection_ + 1);
        }
        return true;
    case PanelKey::Kind::commit:
        commit(selection_);
        return true;
    case PanelKey::Kind::togglePin:
        if (valid && onPin) onPin(items_[std::size_t(selection_)]);
        return true;
    case PanelKey::Kind::remove:
        if (valid) {
            const ClipItem item = items_[std::size_t(selection_)];
            if (onDelete) onDelete(item);
            std::erase(allItems_, item);
            search_.prepare(allItems_);
            applyFilter();
        }
        return true;
    case PanelKey::Kind::deleteBackward:
        if (!query_.isEmpty()) {
            // A whole user-perceived character.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, query_);
            graphemes.toEnd();
            query_.truncate(std::max<qsizetype>(0, graphemes.toPreviousBoundary()));
            Q_EMIT queryChanged();
            applyFilter();
        }
        return true;
    case PanelKey::Kind::pass:
        return false;
    }
    return false;
}

bool ClipboardPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched->isWindowType())
        lastPointer_ = static_cast<const QMouseEvent&>(*event).globalPosition();
    if (event->type() != QEvent::KeyPress || !isVisible()) return QObject::eventFilter(watched, event);
    // A key passes the filter once at its window, then again at each widget it reaches: the window's
    // pass is the one that counts, and a key taken there goes no further.
    if (!watched->isWindowType()) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    return perform(PanelKey::action(key, query_.isEmpty(), int(items_.size())));
}

} // namespace kuvo
