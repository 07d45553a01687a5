#include "Features/CommandBar/CommandBarPanelController.h"

#include "Features/CommandBar/CommandBarView.h"
#include "Features/CommandBar/QueryInputView.h"
#include "KuvoKit/KeyablePanel.h"
#include "Platform/Pasteboard.h"
#include "Support/Text.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>

namespace kuvo {

namespace {

// The key of a command in the matcher: its title, and its keywords after one space.
QString commandPanelMatchName(const Command& command) {
    return command.keywords.isEmpty() ? command.title : command.title + QLatin1Char(' ') + command.keywords;
}

// Spaces and tabs only: the query keeps a newline it was given.
QString commandPanelTrimmed(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

} // namespace

CommandBarPanelController::CommandBarPanelController(Windows& windows, FloatingPanels& floating,
                                                     const Displays& displays, Pasteboard& pasteboard,
                                                     std::int64_t ownPid, QObject* parent)
    : QObject(parent), windows_(windows), floating_(floating), displays_(displays), pasteboard_(pasteboard),
      ownPid_(ownPid) {}

CommandBarPanelController::~CommandBarPanelController() = default;

void CommandBarPanelController::show(std::vector<Command> commands) {
    ++opening_;
    previousWindow_ = windows_.activeWindow();
    all_ = std::move(commands);
    allTexts_.clear();
    allTexts_.reserve(all_.size());
    for (const Command& command : all_)
        allTexts_.emplace_back(commandPanelMatchName(command));
    marked_.clear();
    query_.clear();
    icons_.clear();
    appIcons_.clear();
    if (!panel_) makePanel();
    {
        const QSignalBlocker quiet(input_.data());
        input_->clear();
    }
    input_->discardComposition();
    topEdge_.reset();
    placeOnScreenUnderTheMouse();
    applyFilter();
    shown_ = true;
    panel_->present();
    input_->setFocus(Qt::OtherFocusReason);
}

void CommandBarPanelController::makePanel() {
    panel_ = std::make_unique<KeyablePanel>(floating_, displays_);
    panel_->setCornerRadius(CommandBarView::cornerRadius);
    panel_->setObjectName(QStringLiteral("commandBarPanel"));
    // Never drawn (the panel has no frame), but named for window lists.
    panel_->setWindowTitle(T("Command bar"));
    panel_->resize(CommandBarView::width, 200);
    // Another window took the keyboard: it already has the focus, so nothing is given back.
    connect(panel_.get(), &KeyablePanel::resignedKey, this, [this] { hide(false); });
    input_ = new QueryInputView(panel_.get());
    input_->setMaxLength(queryLimit);
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        applyFilter();
    });
    // Moving the cursor or the selection leaves the results alone; an edit has drawn it already.
    const auto moved = [this] {
        if (!host_ || host_->line() != queryLine()) render();
    };
    connect(input_, &QLineEdit::cursorPositionChanged, this, moved);
    connect(input_, &QLineEdit::selectionChanged, this, moved);
    input_->onMarkedText = [this](const QString& text) {
        marked_ = text;
        render();
    };
    input_->onKey = [this](QKeyEvent* event) { return handleKey(event); };
}

void CommandBarPanelController::append(std::vector<Command> commands, QHash<QString, AppIcon> icons) {
    appIcons_.insert(icons);
    QSet<QString> ids;
    for (const Command& command : all_)
        ids.insert(command.id);
    for (Command& command : commands) {
        if (ids.contains(command.id)) continue;
        ids.insert(command.id);
        allTexts_.emplace_back(commandPanelMatchName(command));
        all_.push_back(std::move(command));
    }
    applyFilter();
}

void CommandBarPanelController::applyFilter() {
    const QString trimmed = commandPanelTrimmed(query_);
    results_.clear();
    if (trimmed.isEmpty()) {
        for (const Command& command : all_)
            if (!command.isApplication()) results_.push_back(command);
    } else {
        const auto order = CommandMatcher::rankIndices(
            static_cast<int>(all_.size()), CommandMatcher::Text(trimmed), resultLimit,
            [this](int i) { return all_[static_cast<std::size_t>(i)].isApplication() ? 0 : 6; },
            [this](int i) -> const CommandMatcher::Text& { return allTexts_[static_cast<std::size_t>(i)]; },
            [this](int i) { return commandPanelMatchName(all_[static_cast<std::size_t>(i)]); });
        for (const int i : order)
            results_.push_back(all_[static_cast<std::size_t>(i)]);
    }
    selection_ = 0;
    resize();
    render();
}

void CommandBarPanelController::render() {
    if (!panel_ || !input_) return;
    auto* view = new CommandBarView(
        queryLine(), results_, selection_, [this](int index) { commit(index); },
        [this](const Command& command) { return iconOf(command); }, panel_.get());
    view->setGeometry(panel_->rect());
    if (host_) host_->deleteLater();
    host_ = view;
    view->show();
    view->stackUnder(input_);
}

QRect CommandBarPanelController::screenArea(QPoint point) const {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().front();
    return screen ? screen->availableGeometry() : QRect();
}

void CommandBarPanelController::placeOnScreenUnderTheMouse() {
    const QRect area = screenArea(QCursor::pos());
    if (area.isEmpty()) return;
    topEdge_ = area.center().y() - topAboveMiddle;
    centreX_ = area.center().x();
}

void CommandBarPanelController::resize() {
    if (!panel_) return;
    if (!topEdge_) placeOnScreenUnderTheMouse();
    if (!topEdge_) return;
    const int height = CommandBarView::headerHeight +
                       CommandBarView::listHeight(static_cast<int>(results_.size()), query_.isEmpty());
    // The top edge and the horizontal centre stay where the opening put them: the panel grows and shrinks
    // downwards.
    panel_->setGeometry(centreX_ - CommandBarView::width / 2, *topEdge_, CommandBarView::width, height);
}

CommandBarView::QueryLine CommandBarPanelController::queryLine() const {
    return {query_, marked_, input_->cursorPosition(), input_->selectionStart(), input_->selectionLength()};
}

QImage CommandBarPanelController::iconOf(const Command& command) {
    const auto wanted = appIcons_.constFind(command.id);
    if (wanted == appIcons_.constEnd()) return {};
    if (const auto found = icons_.constFind(command.id); found != icons_.constEnd()) return *found;
    // The icon theme first; then the application's own picture.
    QImage image;
    if (!wanted->name.isEmpty() && !QFileInfo(wanted->name).isAbsolute())
        if (const QIcon themed = QIcon::fromTheme(wanted->name); !themed.isNull())
            image = themed.pixmap(64, 64).toImage();
    if (image.isNull()) image = wanted->picture;
    icons_.insert(command.id, image);
    return image;
}

void CommandBarPanelController::insertIntoQuery(const QString& text) {
    // What is selected makes way for the text.
    const qsizetype room = queryLimit - (query_.size() - input_->selectedText().size());
    if (room <= 0 || text.isEmpty()) return;
    QString piece = text.left(room);
    // Never split a surrogate pair at the cap.
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) piece.chop(1);
    input_->insert(piece);
}

bool CommandBarPanelController::handleKey(QKeyEvent* event) {
    if (!shown_) return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) commit(selection_);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // During a composition the input method edits it; otherwise the field does.
        return !marked_.isEmpty();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The panel has nothing else to move the focus to.
        return true;
    case Qt::Key_Escape:
        hide(true);
        return true;
    case Qt::Key_Down:
        if (selection_ < static_cast<int>(results_.size()) - 1) {
            ++selection_;
            render();
        }
        return true;
    case Qt::Key_Up:
        if (selection_ > 0) {
            --selection_;
            render();
        }
        return true;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A paste waits on the clipboard's owner, so it is read here without holding up the panel; the
    // field's own paste would wait for the answer.
    if (event->matches(QKeySequence::Paste) ||
        ((modifiers & Qt::ControlModifier) && event->key() == Qt::Key_V)) {
        paste();
        return true;
    }
    // Super combinations are the desktop's; every other key edits the query as in any line edit.
    return (modifiers & Qt::MetaModifier) != 0;
}

void CommandBarPanelController::paste() {
    // The owner answers when it will; by then this opening may be over.
    pasteboard_.readText([self = QPointer(this), opening = opening_](const std::optional<QString>& text) {
        if (!self || !self->shown_ || self->opening_ != opening || !text) return;
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty()) self->insertIntoQuery(trimmed);
    });
}

void CommandBarPanelController::commit(int index) {
    if (index >= 0 && index < static_cast<int>(results_.size())) {
        if (onRun) onRun(results_[static_cast<std::size_t>(index)]);
        return;
    }
    hide(true);
}

void CommandBarPanelController::hide(bool returningFocus) {
    if (!shown_) return;
    shown_ = false;
    panel_->hide();
    if (returningFocus && previousWindow_) {
        const auto window = windows_.window(*previousWindow_);
        if (window && window->pid != ownPid_) windows_.activate(*previousWindow_);
    }
    previousWindow_.reset();
    marked_.clear();
    input_->discardComposition();
    render();
}

CommandBarView* CommandBarPanelController::view() const {
    return host_;
}

QueryInputView* CommandBarPanelController::input() const {
    return input_;
}

} // namespace kuvo
