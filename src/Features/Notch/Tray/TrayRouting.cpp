/*
 * Connects one notch panel to the tray: it builds the tab's content on demand and installs the
 * drop handling for the whole notch view. Both paths work on the context's services, and the store
 * they use is looked up when needed, so a shared store takes precedence over the context's own.
 */
#include "Features/Notch/Tray/TrayRouting.h"

#include "Features/Notch/NotchTab.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/NotchDropDelegate.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TrayTab.h"
#include "Platform/Clock.h"

#include <QPointer>
#include <QWidget>

namespace kuvo::TrayRouting {

ShelfStore& store(TrayContext& context) {
    ShelfStore* shared = ShelfStore::shared();
    return shared ? *shared : context.store;
}

// The returned factory keeps references to the model and the context, so both must outlive it. The
// store is resolved when the tab is built, and that tab then stays with it.
NotchTabContent tab(NotchModel& model, TrayContext& context) {
    return {NotchTabs::rawValue(NotchTab::tray), [&model, &context](QWidget* parent) -> QWidget* {
                Clock& clock = context.clock;
                return new TrayTab(model,
                                   TrayTabServices{store(context), context.airDrop, context.workspace,
                                                   [&clock] { return clock.now(); }, context.preview,
                                                   context.choose},
                                   parent);
            }};
}

void acceptDrops(NotchModel& model, QWidget& notchView, TrayContext& context) {
    QPointer<QWidget> view(&notchView);
    // Looked up afresh on each call, because the tab may not exist yet or may be hidden; both
    // cases give an empty rectangle. The zone is moved from the tab's coordinates to the view's.
    auto airDropFrame = [view]() -> QRectF {
        if (!view) return {};
        const TrayTab* tray = view->findChild<TrayTab*>();
        if (!tray || !tray->isVisible()) return {};
        const QRectF zone = tray->airDropZone();
        return QRectF(tray->mapTo(view.data(), zone.topLeft().toPoint()), zone.size());
    };
    auto deliver = [&context](NotchDropZone zone, const QList<QUrl>& files) {
        if (zone == NotchDropZone::airdrop)
            context.airDrop.send(files);
        else
            store(context).add(files, context.clock.now());
    };
    notchView.setAcceptDrops(true);
    // The window too, so a drop beside the view (its margin) has a target that declines it; without one
    // Qt warns of a drop with no target.
    if (QWidget* window = notchView.window(); window != &notchView) window->setAcceptDrops(true);
    notchView.installEventFilter(new NotchDropDelegate(model, airDropFrame, deliver, &notchView));
}

} // namespace kuvo::TrayRouting
