/*
 * Keeps the main tray icon and the optional module icons in step with the modules, the desktop
 * look and the update state, and carries out the shell commands chosen in their menus. Signals
 * wired in the constructor lead to updateIcon for the main glyph and tooltip, updateModuleIcons
 * for the module glyphs, and refreshModuleItems for which module icons exist. A menu is written at
 * aboutToShow by a fresh StatusMenuBuilder, after which the modules are told and a stall timer
 * starts; aboutToHide ends both. Chosen shell entries come back through perform.
 */
#include "App/StatusItemController.h"

#include "Core/BaseFeature.h"
#include "Core/FeatureContext.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Clock.h"
#include "Platform/Permissions.h"
#include "Platform/Platform.h"
#include "Platform/Updates.h"
#include "Support/Localization.h"
#include "Support/ModuleIcons.h"
#include "Support/PermissionsMonitor.h"
#include "Support/Text.h"
#include "Support/Toast.h"
#include "Support/UpdaterController.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <algorithm>
#include <utility>

namespace kuvo {

Q_LOGGING_CATEGORY(lcStatusItem, "com.kelvorand.kuvo.control.statusitem")

namespace {

using namespace std::chrono_literals;

// Ticks are due every 20 ms while a menu is open, so a gap above the 100 ms limit means about five
// of them were missed.
constexpr auto kWatchdogInterval = 20ms;
constexpr auto kStallThreshold = 100ms;
constexpr qint64 kSlowMenuMs = 200;
constexpr auto kTitleRefresh = std::chrono::seconds(30);
// Joined to the id in refreshModuleItems and cut off again in fillMenu: a menu named "module.x" is
// filled for module "x", so both places must use the same prefix.
const QString kModuleMenuPrefix = QStringLiteral("module.");
const QString kProgramName = QStringLiteral("Kuvo Control");

// Opens a tray icon's menu on a left click too: trays hand the right click to the menu themselves, and
// a left click opening nothing looks dead.
void openOnClick(QSystemTrayIcon& item, QMenu& menu) {
    // The menu is the connection's context object, so the handler goes with it and cannot pop up a
    // destroyed menu.
    QObject::connect(&item, &QSystemTrayIcon::activated, &menu,
                     [&menu](QSystemTrayIcon::ActivationReason why) {
                         if (why == QSystemTrayIcon::Trigger) menu.popup(QCursor::pos());
                     });
}

BaseFeature* moduleWithId(const std::vector<BaseFeature*>& modules, const QString& id) {
    for (BaseFeature* module : modules)
        if (module->featureID() == id) return module;
    return nullptr;
}

} // namespace

StatusItemController::StatusItemController(FeatureContext& context, std::vector<BaseFeature*> modules,
                                           ModuleIcons& icons, UpdaterController& updater, QObject* parent)
    : QObject(parent), context_(context), modules_(std::move(modules)), icons_(icons), updater_(updater),
      menu_(std::make_unique<QMenu>()), item_(std::make_unique<QSystemTrayIcon>()) {
    connect(&updater_, &UpdaterController::availableVersionChanged, this, [this] { updateIcon(); });
    connect(&updater_, &UpdaterController::checkFinished, this,
            [this](UpdaterController::CheckOutcome outcome) {
                // Takes the flag down as it reads it, so only a check started from perform is
                // answered, and once; other checks end silently here.
                if (!std::exchange(checkAsked_, false)) return;
                using O = UpdaterController::CheckOutcome;
                const auto notes = updater_.releaseNotes();
                // A newer version falls through to the message when it has no notes or the page
                // does not open.
                if (outcome == O::newer && notes && !notes->isEmpty() &&
                    context_.platform.updates->openPage(*notes))
                    return;
                context_.toast.post(updater_.outcomeText(outcome),
                                    outcome == O::failed ? QStringLiteral("exclamationmark.triangle.fill")
                                                         : QStringLiteral("sparkles"),
                                    2.0);
            });
    updateIcon();
    for (BaseFeature* module : modules_)
        connect(module, &BaseFeature::statusItemChanged, this, [this] {
            updateIcon();
            updateModuleIcons();
        });
    item_->setContextMenu(menu_.get());
    openOnClick(*item_, *menu_);
    connect(context_.platform.desktopLook.get(), &DesktopLook::changed, this, [this] {
        updateIcon();
        updateModuleIcons();
    });
    // Filling comes first, so modules hear of the opening with the entries in place, and the
    // fill's own time is not counted as a stall.
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        fillMenu(*menu_);
        menuWillOpen();
    });
    connect(menu_.get(), &QMenu::aboutToHide, this, [this] { menuDidClose(); });
    item_->show();

    connect(&icons_, &ModuleIcons::enabledChanged, this,
            [this](const QSet<QString>& wanted) { refreshModuleItems(wanted); });
    refreshModuleItems(icons_.enabled());
}

// Defined here because the unique pointers need the complete QMenu and QSystemTrayIcon, which the
// header only declares. Each icon is declared after its menu and so is destroyed first.
StatusItemController::~StatusItemController() = default;

void StatusItemController::updateIcon() {
    // The glyph turns blue while an update waits: the brand's blue, light enough for dark panels.
    const bool updateWaits = shellState().availableVersion.has_value();
    item_->setIcon(Brand::panelIcon(updateWaits ? Brand::accent() : panelInk()));
    // The first module that describes the icon names it; the most urgent title stands beside it. A tray
    // icon has no title of its own, so the title goes into the tooltip.
    QString description;
    std::optional<StatusItemBadge> titled;
    for (const BaseFeature* module : modules_) {
        StatusItemBadge badge = module->statusItemBadge();
        if (description.isEmpty()) description = badge.description;
        // Strictly greater, so a tie keeps the earlier module: priorities 1, 3, 3 choose the
        // second. The badge is moved from last, after its description was read.
        if (!badge.title.isEmpty() && (!titled || badge.priority > titled->priority))
            titled = std::move(badge);
    }
    QString tooltip = description.isEmpty() ? kProgramName : description;
    if (titled) tooltip += QLatin1Char(' ') + titled->title;
    if (titled && titled->ticking) {
        // An existing timer is kept, since this method also runs from it and restarting would push
        // the next refresh back each time.
        if (!titleTimer_)
            titleTimer_ = context_.platform.scheduler->every(kTitleRefresh, [this] { updateIcon(); });
    } else {
        titleTimer_.reset();
    }
    item_->setToolTip(tooltip);
}

void StatusItemController::updateModuleIcons() {
    for (const BaseFeature* module : modules_) {
        const auto found = moduleItems_.find(module->featureID());
        if (found == moduleItems_.end()) continue;
        const ModuleItemLook look = module->ownItemLook();
        found->second.item->setIcon(Symbols::panelIcon(look.symbol, panelInk()));
        found->second.item->setToolTip(look.toolTip);
    }
}

QColor StatusItemController::panelInk() const {
    return Symbols::panelInk(context_.platform.desktopLook->prefersDark());
}

// Without a configured updater the version stays empty, which keeps the icon in its normal ink and
// the update entry disabled.
StatusMenuBuilder::Shell StatusItemController::shellState() const {
    StatusMenuBuilder::Shell shell;
    shell.accessibilityGranted = context_.permissions.accessibilityGranted();
    if (updater_.isConfigured()) {
        shell.updatesConfigured = true;
        shell.availableVersion = updater_.availableVersion();
    }
    return shell;
}

void StatusItemController::fillMenu(QMenu& menu) {
    QElapsedTimer timer;
    timer.start();
    const StatusMenuBuilder builder(modules_, shellState(), *this, Localization::current());
    const QString name = menu.objectName();
    if (name.startsWith(kModuleMenuPrefix))
        builder.buildModuleMenu(menu, name.mid(kModuleMenuPrefix.size()));
    else
        builder.buildMainMenu(menu);
    if (timer.elapsed() > kSlowMenuMs)
        qCWarning(lcStatusItem, "Kuvo Control: construir el menú tardó %.0f ms", double(timer.elapsed()));
}

// The map is sorted by id, so the creation numbers are sorted instead: ids a and b numbered 2 and
// 0 come out as b, a.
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

// Removes unwanted icons, then adds the missing ones; icons still wanted stay as they are. Numbers
// are not reused: dropping the module numbered 0 out of 0, 1, 2 and adding it again gives it 3, so
// it is listed last.
void StatusItemController::refreshModuleItems(const QSet<QString>& wanted) {
    std::erase_if(moduleItems_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    for (const QString& id : ModuleIcons::available()) {
        if (!wanted.contains(id) || moduleItems_.contains(id)) continue;
        const BaseFeature* module = moduleWithId(modules_, id);
        if (module == nullptr) continue;
        ModuleItem entry;
        entry.order = nextOrder_++;
        entry.menu = std::make_unique<QMenu>();
        entry.menu->setObjectName(kModuleMenuPrefix + id);
        // The raw pointer stays valid after the entry moves into the map, because only the owning
        // pointer moves, not the menu.
        QMenu* menu = entry.menu.get();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            fillMenu(*menu);
            menuWillOpen();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { menuDidClose(); });
        entry.item = std::make_unique<QSystemTrayIcon>();
        entry.item->setContextMenu(menu);
        openOnClick(*entry.item, *menu);
        moduleItems_.emplace(id, std::move(entry));
    }
    // Glyphs are set before show(), so no new icon is shown without one; repeating show() on a
    // visible icon changes nothing.
    updateModuleIcons();
    for (auto& [id, entry] : moduleItems_)
        entry.item->show();
}

void StatusItemController::menuWillOpen() {
    for (BaseFeature* module : modules_)
        module->statusMenuWillOpen();
    Clock& clock = *context_.platform.clock;
    // Set before the timer starts, so the first gap counts from this opening and not from an
    // earlier menu's last tick. Ticks at 0, 20 and 180 ms give a gap of 160 ms, which is logged.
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
    for (BaseFeature* module : modules_)
        module->statusMenuDidClose();
    menuWatchdog_.reset();
}

void StatusItemController::perform(StatusMenuCommand command, const QVariant& argument) {
    using C = StatusMenuCommand;
    switch (command) {
    case C::toggleModule:
        if (BaseFeature* module = moduleWithId(modules_, argument.toString()))
            module->setEnabled(!module->isEnabled());
        return;
    case C::grantAccessibility:
        context_.platform.permissions->requestAccessibility();
        context_.platform.permissions->openAccessibilitySettings();
        return;
    case C::showWhatsNew:
        // The function is tested first because calling an empty std::function throws.
        if (!showWhatsNew_ || !showWhatsNew_())
            context_.toast.post(T("This version has no release notes"), QStringLiteral("sparkles"), 1.6);
        return;
    case C::showSettings:
        context_.showSettings(std::nullopt);
        return;
    case C::showAbout:
        context_.showSettings(SettingsPage::about);
        return;
    case C::checkForUpdates: {
        if (!updater_.isConfigured()) return;
        // Announce only: a waiting version opens its notes; nothing is downloaded.
        const auto notes = updater_.releaseNotes();
        if (updater_.availableVersion() && notes && !notes->isEmpty())
            context_.platform.updates->openPage(*notes);
        else {
            // Raised before the check starts, so an outcome that arrives during checkNow is still
            // told.
            checkAsked_ = true;
            updater_.checkNow();
        }
        return;
    }
    case C::quit:
        QCoreApplication::quit();
        return;
    }
}

} // namespace kuvo
