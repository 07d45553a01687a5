#pragma once

#include "Features/Notch/NotchTab.h"
#include "Features/Notch/NotchViewSources.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace kuvo {

class HeadphonesCard;
class NotchControlBar;
class NotchModel;

// What the open notch shows under its top edge: the control bar and, below it, the selected tab's view,
// made by the module that fills that tab when the tab is chosen and dropped when it is left or the panel
// closes. A tab no view fills yet shows its symbol and title; a tab without a button shows the empty
// state. A headphones card takes the whole panel instead.
class NotchOpenPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double sideInset = 14;
    static constexpr double contentInset = 18;
    static constexpr double bottomInset = 14;

    enum class Showing { none, view, placeholder, emptyState };

    // `frameSpace` is the notch view, in whose coordinates the tab frames are written.
    NotchOpenPanel(NotchModel& model, NotchViewSources sources, QWidget* frameSpace,
                   QWidget* parent = nullptr);
    ~NotchOpenPanel() override;

    NotchControlBar& controlBar() const { return *bar_; }
    Showing showing() const { return showing_; }
    // The selected tab's view while one shows.
    QWidget* tabView() const { return view_; }
    QRectF contentRect() const;
    // The headphones card while the model holds one.
    HeadphonesCard* headphonesCard() const { return card_; }
    // Where the card sits: the card's shape below its top padding.
    QRectF cardRect() const;

    // Builds what the selected tab shows, or lets it go while the panel is away.
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();
    void dropView();
    const NotchTabContent* contentFor(NotchTab tab) const;
    void paintCentred(QPainter& painter, const QString& symbol, const QString& title,
                      const QString& subtitle) const;

    NotchModel& model_;
    const NotchViewSources sources_;
    NotchControlBar* bar_;
    QPointer<QWidget> view_;
    std::optional<NotchTab> viewTab_;
    HeadphonesCard* card_ = nullptr;
    Showing showing_ = Showing::none;
    bool active_ = false;
};

} // namespace kuvo
