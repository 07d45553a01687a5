#pragma once

#include "Features/Notch/HeadphonesInfo.h"
#include "Features/Notch/HoverState.h"
#include "Features/Notch/NotchDropZone.h"
#include "Features/Notch/NotchTab.h"
#include "Features/Notch/PeekInfo.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace kuvo {

// The observable state of one notch panel. Its controller writes it and the views draw from it; every
// write of a published value notifies, even of the same value. The model never stores settings and never
// reorders its tabs itself: a drag proposes an order through `onReorder` and the module sends it back.
class NotchModel : public QObject {
    Q_OBJECT
public:
    NotchModel(bool hasNotch, QSizeF notchSize, QSizeF expandedSize, QObject* parent = nullptr);

    HoverState& hover() { return hover_; }

    bool expanded() const { return expanded_; }
    void setExpanded(bool value);
    // The content lags `expanded` on opening and leads it on closing.
    bool showContent() const { return showContent_; }
    void setShowContent(bool value);
    NotchTab tab() const { return tab_; }
    void setTab(NotchTab value);
    // Raised by one on each elastic opening.
    std::int64_t jelly() const { return jelly_; }
    void setJelly(std::int64_t value);
    const std::optional<PeekInfo>& peek() const { return peek_; }
    void setPeek(std::optional<PeekInfo> value);
    // Painted black while open or showing a notice (a drawn island shows regardless).
    bool blackVisible() const { return blackVisible_; }
    void setBlackVisible(bool value);
    const std::set<NotchTab>& enabledTabs() const { return enabledTabs_; }
    void setEnabledTabs(std::set<NotchTab> value);
    // Takes the set and, when the selected tab is no longer in it, selects the first enabled tab in the
    // standard order (not the user's); with none enabled the selection stays.
    void adoptEnabledTabs(std::set<NotchTab> value);
    const NotchTabOrder& tabOrder() const { return tabOrder_; }
    void setTabOrder(NotchTabOrder value);
    const std::optional<NotchTab>& draggingTab() const { return draggingTab_; }
    void setDraggingTab(std::optional<NotchTab> value);
    // Horizontal distance the dragged tab moved since the drag began.
    double tabDragOffset() const { return tabDragOffset_; }
    void setTabDragOffset(double value);
    bool showCoffee() const { return showCoffee_; }
    void setShowCoffee(bool value);
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool value);
    bool showBattery() const { return showBattery_; }
    void setShowBattery(bool value);
    NotchDropZone dropZone() const { return dropZone_; }
    void setDropZone(NotchDropZone value);
    const std::optional<HeadphonesInfo>& deviceCard() const { return deviceCard_; }
    void setDeviceCard(std::optional<HeadphonesInfo> value);
    // The shape's width while a notice shows.
    double peekWidth() const { return peekWidth_; }
    void setPeekWidth(double value);

    // Frames of the reorderable tab buttons as last laid out, in the content's coordinates (origin top
    // left). Not published.
    std::map<NotchTab, QRectF> tabFrames;

    bool hasNotch() const { return hasNotch_; }
    QSizeF notchSize() const { return notchSize_; }
    QSizeF expandedSize() const { return expandedSize_; }

    // Set by the controller; they do nothing once it is gone.
    std::function<void(const NotchTabOrder&)> onReorder;
    std::function<void(bool inside)> onHoverChange;
    std::function<void()> onExpandRequest;
    std::function<void()> onCollapseRequest;

Q_SIGNALS:
    void expandedChanged();
    void showContentChanged();
    void tabChanged();
    void jellyChanged();
    void peekChanged();
    void blackVisibleChanged();
    void enabledTabsChanged();
    void tabOrderChanged();
    void draggingTabChanged();
    void tabDragOffsetChanged();
    void showCoffeeChanged();
    void showSettingsChanged();
    void showBatteryChanged();
    void dropZoneChanged();
    void deviceCardChanged();
    void peekWidthChanged();

private:
    HoverState hover_;
    bool expanded_ = false;
    bool showContent_ = false;
    NotchTab tab_ = NotchTab::media;
    std::int64_t jelly_ = 0;
    std::optional<PeekInfo> peek_;
    bool blackVisible_ = false;
    std::set<NotchTab> enabledTabs_{NotchTabs::allCases.begin(), NotchTabs::allCases.end()};
    NotchTabOrder tabOrder_ = NotchTabs::defaultOrder();
    std::optional<NotchTab> draggingTab_;
    double tabDragOffset_ = 0;
    bool showCoffee_ = true;
    bool showSettings_ = true;
    bool showBattery_ = true;
    NotchDropZone dropZone_ = NotchDropZone::none;
    std::optional<HeadphonesInfo> deviceCard_;
    const bool hasNotch_;
    const QSizeF notchSize_;
    const QSizeF expandedSize_;
    double peekWidth_;
};

} // namespace kuvo
