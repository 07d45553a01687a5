#include "App/StatusMenuBuilder.h"

#include "App/StatusMenuTail.h"
#include "Support/Text.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTimeZone>

namespace kuvo {

namespace {
const QString kAppName = QStringLiteral("Kuvo Control");
constexpr int kClockTimes = 12;

struct Duration {
    const char* title;
    int minutes;
};
constexpr Duration kDurations[] = {{"15 minutes", 15}, {"30 minutes", 30}, {"1 hour", 60},
                                   {"2 hours", 120},   {"4 hours", 240},   {"8 hours", 480}};
} // namespace

QAction* StatusMenuBuilder::add(QMenu& menu, const QString& title, StatusMenuCommand command,
                                const QVariant& argument) const {
    QAction* action = menu.addAction(title);
    StatusMenuActions& actions = actions_;
    QObject::connect(action, &QAction::triggered, &menu,
                     [&actions, command, argument] { actions.perform(command, argument); });
    return action;
}

void StatusMenuBuilder::addHeader(QMenu& menu, const QString& title) {
    QAction* header = menu.addAction(title);
    header->setEnabled(false);
    header->setProperty(headerProperty, true);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
}

void StatusMenuBuilder::separatorIfNotEmpty(QMenu& menu) {
    if (!menu.actions().isEmpty()) menu.addSeparator();
}

QString StatusMenuBuilder::updateToVersionTitle(const QString& version, AppLanguage language) {
    QString prefix = QStringLiteral("Update to Version ");
    if (language == AppLanguage::portuguese)
        prefix = QStringLiteral("Atualizar para a versão ");
    else if (language == AppLanguage::spanish)
        prefix = QStringLiteral("Actualizar a la versión ");
    return prefix + version + QChar(0x2026);
}

QString StatusMenuBuilder::abbreviatedDuration(qint64 seconds) {
    const qint64 minutesTotal = std::max<qint64>(seconds, 60) / 60;
    const qint64 hours = minutesTotal / 60;
    const qint64 minutes = minutesTotal % 60;
    if (hours == 0) return QStringLiteral("%1m").arg(minutes);
    if (minutes == 0) return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
}

std::vector<QDateTime> StatusMenuBuilder::clockTimes(const QDateTime& now) {
    // The next date whose minute is 0, strictly after now.
    const QDateTime local = now.toLocalTime();
    QDateTime first(local.date(), QTime(local.time().hour(), 0));
    first = first.addSecs(3600);
    if (!first.isValid()) first = now.addSecs(3600);
    std::vector<QDateTime> times;
    for (int i = 0; i < kClockTimes; ++i)
        times.push_back(first.addSecs(3600LL * i));
    return times;
}

void StatusMenuBuilder::buildMainMenu(QMenu& menu) const {
    menu.clear();
    if (state_.keepAwakeEnabled) buildKeepAwakeSection(menu);
    if (state_.countdown && state_.countdown->total > 0) buildTimerSection(menu);
    separatorIfNotEmpty(menu);
    buildFeatureToggles(menu);
    if (state_.clipboardEnabled) {
        menu.addSeparator();
        buildClipboardSection(menu, T("Pause the clipboard history"));
    }
    if (state_.toolsEnabled) buildToolsSection(menu);
    if (state_.soundEnabled) buildSoundSection(menu);
    if (state_.snappingEnabled) buildLayoutsSection(menu);
    if (!state_.accessibilityGranted) {
        menu.addSeparator();
        add(menu, T("⚠️ Accessibility permission missing…"), StatusMenuCommand::grantAccessibility);
    }
    menu.addSeparator();
    add(menu, T("What's new…"), StatusMenuCommand::showWhatsNew);
    const auto tail = StatusMenuTail::append(menu, kAppName, actions_, state_.updatesConfigured, language_);
    if (state_.availableVersion && tail.checkForUpdates != nullptr)
        tail.checkForUpdates->setText(updateToVersionTitle(*state_.availableVersion, language_));
}

void StatusMenuBuilder::buildModuleMenu(QMenu& menu, const QString& id) const {
    menu.clear();
    if (id == QLatin1String("keepawake"))
        buildKeepAwakeSection(menu);
    else if (id == QLatin1String("clipboard"))
        buildClipboardSection(menu, T("Pause the history"));
    else if (id == QLatin1String("tools"))
        buildToolsSection(menu);
    else if (id == QLatin1String("sound"))
        buildSoundSection(menu);
    else if (id == QLatin1String("snapping"))
        buildLayoutsSection(menu);
    menu.addSeparator();
    add(menu, T("Settings…"), StatusMenuCommand::showSettings);
}

void StatusMenuBuilder::buildKeepAwakeSection(QMenu& menu) const {
    addHeader(menu, T("Keep awake"));
    if (state_.keepAwakeActive) {
        QString line = T("Active · no limit");
        if (state_.keepAwakeDeadline)
            line = T("Active · %@ left", abbreviatedDuration(state_.now.secsTo(*state_.keepAwakeDeadline)));
        QAction* status = menu.addAction(QIcon::fromTheme(QStringLiteral("media-record")), line);
        status->setEnabled(false);
        add(menu, T("Turn off"), StatusMenuCommand::keepAwakeOff);
        return;
    }
    add(menu, T("Keep awake indefinitely"), StatusMenuCommand::keepAwakeOn);
    QMenu* durations = menu.addMenu(T("Keep awake for"));
    for (const Duration& duration : kDurations)
        add(*durations, T(duration.title), StatusMenuCommand::keepAwakeOn, duration.minutes);
    QMenu* until = menu.addMenu(T("Keep awake until…"));
    for (const QDateTime& time : clockTimes(state_.now))
        add(*until, time.toLocalTime().toString(QStringLiteral("HH:mm")), StatusMenuCommand::keepAwakeUntil,
            time);
}

void StatusMenuBuilder::buildTimerSection(QMenu& menu) const {
    const auto& countdown = *state_.countdown;
    separatorIfNotEmpty(menu);
    addHeader(menu, T("Timer"));
    QAction* line = menu.addAction(QStringLiteral("⏱ ") + countdown.remainingText + QStringLiteral(" · ") +
                                   countdown.phaseText);
    line->setEnabled(false);
    add(menu, countdown.running ? T("Pause") : T("Resume"), StatusMenuCommand::toggleTimer);
    add(menu, T("Stop the timer"), StatusMenuCommand::stopTimer);
}

void StatusMenuBuilder::buildFeatureToggles(QMenu& menu) const {
    QMenu* modules = menu.addMenu(T("Modules"));
    for (const auto& module : state_.modules) {
        QAction* item = add(*modules, module.displayName, StatusMenuCommand::toggleFeature, module.id);
        item->setCheckable(true);
        item->setChecked(module.enabled);
    }
}

void StatusMenuBuilder::buildClipboardSection(QMenu& menu, const QString& pauseTitle) const {
    add(menu, T("Clipboard history…"), StatusMenuCommand::showClipboard);
    QAction* pause = add(menu, pauseTitle, StatusMenuCommand::toggleClipboardPause);
    pause->setCheckable(true);
    pause->setChecked(state_.clipboardPaused);
}

void StatusMenuBuilder::buildToolsSection(QMenu& menu) const {
    menu.addSeparator();
    addHeader(menu, T("Tools"));
    add(menu, T("Capture an area…"), StatusMenuCommand::captureArea);
    add(menu, T("Scrolling capture…"), StatusMenuCommand::captureScrolling);
    add(menu, T("Copy text from the screen…"), StatusMenuCommand::captureText);
    QAction* microphone = add(menu, T("Mute the microphone"), StatusMenuCommand::toggleMicrophone);
    microphone->setCheckable(true);
    microphone->setChecked(state_.microphoneMuted);
    add(menu, T("Lock the keyboard for 30 s (to clean it)"), StatusMenuCommand::lockKeyboard);
    QAction* icons = add(menu, T("Hide desktop icons"), StatusMenuCommand::toggleDesktopIcons);
    icons->setCheckable(true);
    icons->setChecked(state_.desktopIconsHidden);
}

void StatusMenuBuilder::buildSoundSection(QMenu& menu) const {
    menu.addSeparator();
    addHeader(menu, T("Sound"));
    const auto devices = [&](const QString& title, const std::vector<StatusMenuState::AudioDevice>& list,
                             std::optional<std::uint32_t> current, StatusMenuCommand command) {
        QMenu* submenu = menu.addMenu(title);
        for (const auto& device : list) {
            QAction* item = add(*submenu, device.name, command, QVariant::fromValue(device.id));
            item->setCheckable(true);
            item->setChecked(current && *current == device.id);
        }
    };
    devices(T("Output: %@", state_.outputName), state_.outputDevices, state_.output,
            StatusMenuCommand::selectOutput);
    devices(T("Input: %@", state_.inputName), state_.inputDevices, state_.input,
            StatusMenuCommand::selectInput);
    QAction* mute = add(menu, T("Mute the output"), StatusMenuCommand::toggleOutputMute);
    mute->setCheckable(true);
    mute->setChecked(state_.outputMuted);
}

void StatusMenuBuilder::buildLayoutsSection(QMenu& menu) const {
    menu.addSeparator();
    QMenu* layouts = menu.addMenu(T("Window layouts"));
    for (std::size_t i = 0; i < state_.layouts.size(); ++i) {
        const auto& layout = state_.layouts[i];
        const QString title =
            layout.shortcut ? layout.name + QStringLiteral("   ") + *layout.shortcut : layout.name;
        add(*layouts, title, StatusMenuCommand::applyLayout, static_cast<int>(i));
    }
    if (!state_.layouts.empty()) layouts->addSeparator();
    if (state_.canUndoLayout) {
        // The undo slot can be rebound: show the shortcut in force, as the layouts above do.
        QString title = T("Undo the last layout");
        if (state_.undoLayoutShortcut) title += QStringLiteral("   ") + *state_.undoLayoutShortcut;
        add(*layouts, title, StatusMenuCommand::undoLayout);
    }
    add(*layouts, T("Save the current layout…"), StatusMenuCommand::saveLayoutPrompt);
}

} // namespace kuvo
