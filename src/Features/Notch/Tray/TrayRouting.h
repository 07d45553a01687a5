#pragma once

#include "Core/NotchTabContent.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

class QWidget;

namespace kuvo {

class AirDropPresenter;
class Clock;
class NotchModel;
class ShelfStore;
class Workspace;

// What every notch panel's tray works with; the notch module owns it.
struct TrayContext {
    // Unless a shared store is set (the picture renderer's), this one.
    ShelfStore& store;
    AirDropPresenter& airDrop;
    Workspace& workspace;
    Clock& clock;
    std::function<void(const QList<QUrl>& urls, const QUrl& selected)> preview;
    std::function<void(const QString&, const QString&, std::function<void(const QStringList&)>)> choose;
};

// The tray on one notch panel: its tab, and the drop handling of the whole notch view, which sends files
// dropped on the AirDrop zone there and keeps every other drop in the tray.
namespace TrayRouting {
ShelfStore& store(TrayContext& context);
NotchTabContent tab(NotchModel& model, TrayContext& context);
// Makes `notchView` take file drops; the handler lives as long as the view.
void acceptDrops(NotchModel& model, QWidget& notchView, TrayContext& context);
} // namespace TrayRouting

} // namespace kuvo
