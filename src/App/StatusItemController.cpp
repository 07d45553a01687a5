#include "App/StatusItemController.h"

#include "App/AppContext.h"
#include "App/BaseFeature.h"
#include "App/FeatureManager.h"
#include "App/ModuleIcons.h"
#include "App/StatusMenuBuilder.h"
#include "App/UpdaterController.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Windows/SnappingFeature.h"
#include "Platform/Clock.h"
#include "Platform/Permissions.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"
#include "Support/PermissionsMonitor.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <algorithm>

namespace kuvo {

Q_LOGGING_CATEGORY(lcStatusItem, "com.kelvorand.kuvo.control.statusitem")

namespace {

using namespace std::chrono_literals;

constexpr auto kWatchdogInterval = 20ms;
constexpr auto kStallThreshold = 100ms;
constexpr qint64 kSlowMenuMs = 200;
constexpr qint64 kShortestUntil = 30; // seconds
const QString kModuleMenuPrefix = QStringLiteral("module.");
const QString kUndoLayoutKey = QStringLiteral("layouts.undo");

// The brand mark until its drawn glyph exists: a rounded tile with a switch knob, in the panel's text
// colour, or blue while an update waits.
QIcon drawnIcon(const QColor& colour) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
        painter.setPen(QPen(colour, std::max(1.0, size / 12.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile, size * 0.24, size * 0.24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const double knob = size * 0.36;
        painter.drawEllipse(
            QRectF(tile.right() - knob - size * 0.14, tile.center().y() - knob / 2, knob, knob));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Theme icons standing for the modules' symbols; the brand mark where the theme has none.
QIcon moduleIcon(const QString& symbol) {
    static const std::map<QString, QString> names{
        {QStringLiteral("cup.and.saucer"), QStringLiteral("preferences-desktop-screensaver")},
        {QStringLiteral("cup.and.saucer.fill"), QStringLiteral("preferences-desktop-screensaver")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste")},
        {QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("applications-utilities")},
        {QStringLiteral("speaker.wave.3.fill"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("view-dual")},
    };
    const auto found = names.find(symbol);
    QIcon icon = QIcon::fromTheme(found != names.end() ? found->second : symbol);
    return icon.isNull() ? drawnIcon(QApplication::palette().windowText().color()) : icon;
}

BaseFeature* moduleWithId(const FeatureManager& features, const QString& id) {
    for (BaseFeature* module : features.all())
        if (module->featureID() == id) return module;
    return nullptr;
}

} // namespace

StatusItemController::StatusItemController(AppContext& context, FeatureManager& features, QObject* parent)
    : QObject(parent), context_(context), features_(features), menu_(std::make_unique<QMenu>()),
      item_(std::make_unique<QSystemTrayIcon>()) {
    // The status item is the first user of these services; it brings them up when nobody else has.
    if (ModuleIcons::shared() == nullptr) {
        ownIcons_ = std::make_unique<ModuleIcons>(context.defaults);
        ModuleIcons::setShared(ownIcons_.get());
    }
    if (PermissionsMonitor::shared() == nullptr) {
        ownMonitor_ =
            std::make_unique<PermissionsMonitor>(*context.platform.permissions, *context.platform.scheduler);
        PermissionsMonitor::setShared(ownMonitor_.get());
    }
    if (UpdaterController::shared() == nullptr) {
        ownUpdater_ = std::make_unique<UpdaterController>(*context.platform.updates, *context.platform.clock,
                                                          context.defaults, UpdaterController::builtInFeed(),
                                                          QStringLiteral(KUVO_VERSION));
        UpdaterController::setShared(ownUpdater_.get());
    }
    connect(UpdaterController::shared(), &UpdaterController::availableVersionChanged, this,
            [this] { updateIcon(); });
    if (Toast::shared() == nullptr) {
        ownToast_ = std::make_unique<Toast>(*context.platform.scheduler, *context.platform.clock,
                                            *context.platform.displays, context.defaults);
        Toast::setShared(ownToast_.get());
    }

    updateIcon();
    KeepAwakeFeature* keepAwake = &features_.keepAwake();
    connect(keepAwake, &KeepAwakeFeature::activeChanged, this, [this] {
        updateIcon();
        updateKeepAwakeItem();
    });
    connect(keepAwake, &KeepAwakeFeature::deadlineChanged, this, [this] { updateIcon(); });
    connect(keepAwake, &KeepAwakeFeature::settingsChanged, this, [this] { updateIcon(); });
    item_->setContextMenu(menu_.get());
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        fillMenu(*menu_);
        menuWillOpen();
    });
    connect(menu_.get(), &QMenu::aboutToHide, this, [this] { menuDidClose(); });
    item_->show();

    ModuleIcons& icons = *ModuleIcons::shared();
    connect(&icons, &ModuleIcons::enabledChanged, this,
            [this](const QSet<QString>& wanted) { refreshModuleItems(wanted); });
    refreshModuleItems(icons.enabled());
}

StatusItemController::~StatusItemController() {
    if (ownToast_ && Toast::shared() == ownToast_.get()) Toast::setShared(nullptr);
    if (ownUpdater_ && UpdaterController::shared() == ownUpdater_.get())
        UpdaterController::setShared(nullptr);
    if (ownMonitor_ && PermissionsMonitor::shared() == ownMonitor_.get())
        PermissionsMonitor::setShared(nullptr);
    if (ownIcons_ && ModuleIcons::shared() == ownIcons_.get()) ModuleIcons::setShared(nullptr);
}

void StatusItemController::updateIcon() {
    const bool updateWaits = menuState().availableVersion.has_value();
    item_->setIcon(
        drawnIcon(updateWaits ? QColor(0x0a, 0x84, 0xff) : QApplication::palette().windowText().color()));
    const KeepAwakeFeature& keepAwake = features_.keepAwake();
    QString tooltip = keepAwake.isActive() ? T("Kuvo Control (keep awake on)") : QStringLiteral("Kuvo Control");
    // The time left, refreshed every 30 s while there is one to show; a tray icon has no title of its own.
    if (keepAwake.isActive() && keepAwake.showRemainingInMenuBar() && keepAwake.deadline()) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(*keepAwake.deadline() -
                                                                           context_.platform.clock->now());
        tooltip += QLatin1Char(' ') + StatusMenuBuilder::abbreviatedDuration(left.count());
        if (!titleTimer_)
            titleTimer_ = context_.platform.scheduler->every(std::chrono::seconds(30), [this] { updateIcon(); });
    } else {
        titleTimer_.reset();
    }
    item_->setToolTip(tooltip);
}

void StatusItemController::updateKeepAwakeItem() {
    const auto found = moduleItems_.find(QStringLiteral("keepawake"));
    if (found == moduleItems_.end()) return;
    const bool active = features_.keepAwake().isActive();
    found->second.item->setIcon(moduleIcon(active ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer")));
    found->second.item->setToolTip(active ? T("Keep awake (on)") : features_.keepAwake().displayName());
}

StatusMenuState StatusItemController::menuState() const {
    StatusMenuState state;
    state.now = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(context_.platform.clock->now().time_since_epoch())
            .count());
    const KeepAwakeFeature& keepAwake = features_.keepAwake();
    state.keepAwakeEnabled = keepAwake.isEnabled();
    state.keepAwakeActive = keepAwake.isActive();
    if (const auto deadline = keepAwake.deadline())
        state.keepAwakeDeadline = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline->time_since_epoch()).count());
    for (const BaseFeature* module : features_.all())
        state.modules.push_back({module->featureID(), module->displayName(), module->isEnabled()});
    state.clipboardEnabled = features_.clipboard().isEnabled();
    state.clipboardPaused = features_.clipboard().paused();
    state.toolsEnabled = features_.tools().isEnabled();
    state.soundEnabled = features_.sound().isEnabled();
    state.snappingEnabled = features_.snapping().isEnabled();
    for (const ShortcutBinding& binding : context_.shortcuts.catalogue()) {
        if (binding.key != kUndoLayoutKey) continue;
        if (const auto shortcut = context_.shortcuts.shortcut(binding))
            state.undoLayoutShortcut = shortcut->display();
    }
    if (const PermissionsMonitor* monitor = PermissionsMonitor::shared())
        state.accessibilityGranted = monitor->accessibilityGranted();
    if (const UpdaterController* updater = UpdaterController::shared(); updater && updater->isConfigured()) {
        state.updatesConfigured = true;
        state.availableVersion = updater->availableVersion();
    }
    if (adjuster_) adjuster_(state);
    return state;
}

void StatusItemController::fillMenu(QMenu& menu) {
    QElapsedTimer timer;
    timer.start();
    const StatusMenuState state = menuState();
    const StatusMenuBuilder builder(state, *this, Localization::current());
    const QString name = menu.objectName();
    if (name.startsWith(kModuleMenuPrefix))
        builder.buildModuleMenu(menu, name.mid(kModuleMenuPrefix.size()));
    else
        builder.buildMainMenu(menu);
    if (timer.elapsed() > kSlowMenuMs)
        qCWarning(lcStatusItem, "Kuvo Control: construir el menú tardó %.0f ms", double(timer.elapsed()));
}

QStringList StatusItemController::moduleItemIds() const {
    std::vector<std::pair<int, QString>> ordered;
    for (const auto& [id, entry] : moduleItems_)
        ordered.emplace_back(entry.order, id);
    std::sort(ordered.begin(), ordered.end());
    QStringList ids;
    for (const auto& [order, id] : ordered)
        ids << id;
    return ids;
}

QSystemTrayIcon* StatusItemController::moduleItem(const QString& id) const {
    const auto found = moduleItems_.find(id);
    return found == moduleItems_.end() ? nullptr : found->second.item.get();
}

void StatusItemController::refreshModuleItems(const QSet<QString>& wanted) {
    std::erase_if(moduleItems_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    for (const QString& id : ModuleIcons::available()) {
        if (!wanted.contains(id) || moduleItems_.contains(id)) continue;
        const BaseFeature* module = moduleWithId(features_, id);
        if (module == nullptr) continue;
        ModuleItem entry;
        entry.order = nextOrder_++;
        entry.menu = std::make_unique<QMenu>();
        entry.menu->setObjectName(kModuleMenuPrefix + id);
        QMenu* menu = entry.menu.get();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            fillMenu(*menu);
            menuWillOpen();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { menuDidClose(); });
        entry.item = std::make_unique<QSystemTrayIcon>();
        QString symbol = module->symbol();
        QString tooltip = module->displayName();
        if (id == QLatin1String("keepawake") && features_.keepAwake().isActive()) {
            symbol = QStringLiteral("cup.and.saucer.fill");
            tooltip = T("Keep awake (on)");
        }
        entry.item->setIcon(moduleIcon(symbol));
        entry.item->setToolTip(tooltip);
        entry.item->setContextMenu(menu);
        entry.item->show();
        moduleItems_.emplace(id, std::move(entry));
    }
}

void StatusItemController::menuWillOpen() {
    // The notch panels step aside through the notch module once it has panels to hide.
    Clock& clock = *context_.platform.clock;
    lastTick_ = clock.monotonicNow();
    menuWatchdog_ = context_.platform.scheduler->every(kWatchdogInterval, [this, &clock] {
        const auto now = clock.monotonicNow();
        const auto gap = now - lastTick_;
        if (gap > kStallThreshold)
            qCWarning(lcStatusItem, "Kuvo Control: el menú se quedó parado %.0f ms",
                      std::chrono::duration<double, std::milli>(gap).count());
        lastTick_ = now;
    });
}

void StatusItemController::menuDidClose() {
    menuWatchdog_.reset();
}

void StatusItemController::perform(StatusMenuCommand command, const QVariant& argument) {
    using C = StatusMenuCommand;
    switch (command) {
    case C::keepAwakeUntil: {
        if (!argument.canConvert<QDateTime>()) return;
        const qint64 seconds = menuState().now.secsTo(argument.toDateTime());
        if (seconds <= kShortestUntil) return;
        features_.keepAwake().activate(static_cast<double>(seconds));
        return;
    }
    case C::keepAwakeOn: {
        // Without a number of minutes the entry means no limit.
        bool hasMinutes = false;
        const int minutes = argument.toInt(&hasMinutes);
        if (hasMinutes)
            features_.keepAwake().activate(minutes * 60.0);
        else
            features_.keepAwake().activate();
        return;
    }
    case C::keepAwakeOff:
        features_.keepAwake().deactivate(KeepAwakeEndReason::manual);
        return;
    case C::toggleFeature:
        if (BaseFeature* module = moduleWithId(features_, argument.toString()))
            module->setEnabled(!module->isEnabled());
        return;
    case C::toggleClipboardPause:
        features_.clipboard().setPaused(!features_.clipboard().paused());
        return;
    case C::grantAccessibility:
        context_.platform.permissions->requestAccessibility();
        context_.platform.permissions->openAccessibilitySettings();
        return;
    case C::showWhatsNew:
        // No release notes are bundled yet, so the fallback of the notes window applies.
        Toast::show(T("This version has no release notes"), QStringLiteral("sparkles"), 1.6);
        return;
    case C::quit:
        QCoreApplication::quit();
        return;
    case C::toggleTimer:
    case C::stopTimer:
    case C::showClipboard:
    case C::captureArea:
    case C::captureScrolling:
    case C::captureText:
    case C::toggleMicrophone:
    case C::lockKeyboard:
    case C::toggleDesktopIcons:
    case C::selectOutput:
    case C::selectInput:
    case C::toggleOutputMute:
    case C::applyLayout:
    case C::undoLayout:
    case C::saveLayoutPrompt:
        qCInfo(lcStatusItem) << "orden del menú sin módulo todavía:" << static_cast<int>(command);
        return;
    case C::checkForUpdates: {
        UpdaterController* updater = UpdaterController::shared();
        if (updater == nullptr || !updater->isConfigured()) return;
        // Announce only: a waiting version opens its notes; nothing is downloaded.
        const auto notes = updater->releaseNotes();
        if (updater->availableVersion() && notes && !notes->isEmpty())
            context_.platform.updates->openPage(*notes);
        else
            updater->checkNow();
        return;
    }
    case C::showSettings:
    case C::showAbout:
        qCInfo(lcStatusItem) << "orden del menú sin módulo todavía:" << static_cast<int>(command);
        return;
    }
}

} // namespace kuvo
