#pragma once

#include "Core/Command.h"
#include "Features/CommandBar/CommandBarView.h"
#include "Features/CommandBar/CommandMatcher.h"
#include "Platform/Windows.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace kuvo {

class Displays;
class FloatingPanels;
class Pasteboard;
class KeyablePanel;
class QueryInputView;

// The command bar's floating search field with its result list. It takes the keyboard while shown and
// gives it back to the window that was active when it opened; typing narrows the list, Return hands the
// chosen command to `onRun`. Main thread only.
class CommandBarPanelController : public QObject {
    Q_OBJECT
public:
    static constexpr int resultLimit = 12;
    static constexpr int queryLimit = 256; // characters; a paste of megabytes still matches in bounded time
    static constexpr int topAboveMiddle = 329;

    // `floating` and `displays` make its panel as the other pop-ups' (level, rounded cut).
    CommandBarPanelController(Windows& windows, FloatingPanels& floating, const Displays& displays,
                              Pasteboard& pasteboard, std::int64_t ownPid, QObject* parent = nullptr);
    ~CommandBarPanelController() override;

    // Called with the chosen command; the panel stays open, closing is the caller's first step.
    std::function<void(const Command&)> onRun;

    void show(std::vector<Command> commands);
    void hide(bool returningFocus);
    bool shown() const { return shown_; }
    // An application's icon: its name in the icon theme, and the picture of its own file where it has one
    // outside the theme (read off the main thread).
    struct AppIcon {
        QString name;
        QImage picture;
    };
    // Appends to what this opening offers (never an id already there) and filters again; `icons` by
    // command id, for the rows that show one rather than their symbol.
    void append(std::vector<Command> commands, QHash<QString, AppIcon> icons = {});

    const std::vector<Command>& all() const { return all_; }
    const std::vector<Command>& results() const { return results_; }
    const QString& query() const { return query_; }
    const QString& marked() const { return marked_; }
    int selection() const { return selection_; }
    KeyablePanel* panel() const { return panel_.get(); }
    QueryInputView* input() const;
    CommandBarView* view() const;

    // The panel's key rules; true when the key was the panel's.
    bool handleKey(QKeyEvent* event);
    void commit(int index);

private:
    void makePanel();
    void applyFilter();
    void render();
    void resize();
    void placeOnScreenUnderTheMouse();
    void insertIntoQuery(const QString& text);
    CommandBarView::QueryLine queryLine() const;
    // A row's picture: the theme's icon, else the application's own, else none (the symbol shows).
    QImage iconOf(const Command& command);
    void paste();
    QRect screenArea(QPoint point) const;

    Windows& windows_;
    FloatingPanels& floating_;
    const Displays& displays_;
    Pasteboard& pasteboard_;
    std::int64_t ownPid_;
    quint64 opening_ = 0;
    QString query_;
    std::vector<Command> results_;
    int selection_ = 0;
    std::vector<Command> all_;
    std::vector<CommandMatcher::Text> allTexts_; // folded once per opening, beside `all_`
    QString marked_;
    QHash<QString, AppIcon> appIcons_; // by command id, for this opening
    QHash<QString, QImage> icons_;     // resolved, by command id
    std::unique_ptr<KeyablePanel> panel_;
    QPointer<CommandBarView> host_;
    QPointer<QueryInputView> input_;
    std::optional<WindowId> previousWindow_;
    bool shown_ = false;
    std::optional<int> topEdge_; // top-left coordinates
    int centreX_ = 0;
};

} // namespace kuvo
