#include "Features/CommandBar/CommandBarFeature.h"

#include "Base/BoundedFile.h"
#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/CommandBar/CommandBarPage.h"
#include "Features/CommandBar/CommandBarPanelController.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Platform/Platform.h"
#include "Support/HotKeyCenter.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace kuvo {

CommandBarFeature::CommandBarFeature(FeatureContext& context, KeepAwakeFeature& keepAwake,
                                     ToolsFeature& tools, ClipboardFeature& clipboard, SoundFeature& sound,
                                     QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("commandbar"), "Command bar", QStringLiteral("command"),
                  "Alt+Space and type: any Kuvo Control feature and any app, without remembering shortcuts.",
                  false, parent),
      context_(context), keepAwake_(keepAwake), tools_(tools), clipboard_(clipboard), sound_(sound),
      panel_(std::make_unique<CommandBarPanelController>(
          *context.platform.windows, *context.platform.floatingPanels, *context.platform.displays,
          *context.platform.pasteboard, QCoreApplication::applicationPid())) {
    scans_.setMaxThreadCount(1);
    background_ = [this](Scan scan, ScanDone done) {
        scans_.start([scan = std::move(scan), done = std::move(done)]() mutable {
            auto entries = scan();
            QMetaObject::invokeMethod(
                qApp, [done = std::move(done), entries = std::move(entries)] { done(entries); },
                Qt::QueuedConnection);
        });
    };
    panel_->onRun = [self = QPointer(this)](const Command& command) {
        if (self) self->run(command);
    };
}

CommandBarFeature::~CommandBarFeature() {
    QObject::disconnect(focusObserver_);
    scans_.waitForDone();
}

const ShortcutBinding& CommandBarFeature::shortcut() {
    static const ShortcutBinding binding{
        QStringLiteral("commandBar.toggle"), 700, T("Open the command bar"), {49, Shortcut::option}};
    return binding;
}

void CommandBarFeature::start() {
    context_.hotKeys.bind(shortcut(), [self = QPointer(this)] {
        if (self) self->toggle();
    });
}

void CommandBarFeature::stop() {
    context_.hotKeys.unbind(shortcut());
    panel_->hide(true);
}

void CommandBarFeature::toggle() {
    if (panel_->shown()) {
        panel_->hide(true);
        return;
    }
    panel_->show(kuvoCommands());
    const int opening = ++opening_;
    const Applications& installed = *context_.platform.applications;
    background_([&installed] { return withPictures(applications(installed)); },
                [self = QPointer(this), opening](std::vector<FoundApplication> entries) {
                    if (self) self->applicationsArrived(opening, entries);
                });
}

std::vector<Command> CommandBarFeature::kuvoCommands() {
    std::vector<Command> commands;
    for (BaseFeature* module :
         std::initializer_list<BaseFeature*>{&keepAwake_, &tools_, &clipboard_, &sound_}) {
        if (!module->isEnabled()) continue;
        for (Command& command : module->commands())
            commands.push_back(std::move(command));
    }
    const QString settings = T("Settings");
    commands.push_back({QStringLiteral("settings"), T("Kuvo Control settings"), settings,
                        QStringLiteral("gearshape.fill"),
                        QStringLiteral("preferencias preferences opciones modulos ") + settings,
                        [show = context_.showSettings] { show(std::nullopt); }});
    return commands;
}

std::vector<ApplicationEntry> CommandBarFeature::applications(const Applications& installed) {
    std::vector<ApplicationEntry> result;
    QSet<QString> names;
    const auto add = [&](const ApplicationEntry& entry) {
        if (entry.name.isEmpty() || names.contains(entry.name)) return;
        names.insert(entry.name);
        result.push_back(entry);
    };
    if (const auto fileManager = installed.defaultFor(QStringLiteral("inode/directory"))) add(*fileManager);
    for (const ApplicationEntry& entry : installed.installed())
        add(entry);
    return result;
}

std::vector<CommandBarFeature::FoundApplication>
CommandBarFeature::withPictures(std::vector<ApplicationEntry> entries) {
    constexpr int side = 64;
    std::vector<FoundApplication> found;
    found.reserve(entries.size());
    for (ApplicationEntry& entry : entries) {
        QImage picture;
        if (!entry.iconFile.isEmpty()) {
            // An icon is a few kilobytes; the bound keeps an odd file from costing more.
            const BoundedFile::Result file = BoundedFile::read(entry.iconFile.toStdString(), 1 << 20);
            if (file.ok())
                picture.loadFromData(reinterpret_cast<const uchar*>(file.bytes.data()),
                                     static_cast<int>(file.bytes.size()));
            if (!picture.isNull() && (picture.width() > side || picture.height() > side))
                picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        found.push_back({std::move(entry), std::move(picture)});
    }
    return found;
}

Command CommandBarFeature::applicationCommand(const ApplicationEntry& entry) {
    QString fileName = entry.path.section(QLatin1Char('/'), -1);
    if (fileName.endsWith(QLatin1String(".desktop"))) fileName.chop(8);
    return {QLatin1String(Command::applicationPrefix) + entry.path,
            entry.name,
            T("Open the app"),
            QStringLiteral("app.fill"),
            fileName + QStringLiteral(" abrir open launch app"),
            [id = entry.id, name = entry.name, &applications = *context_.platform.applications,
             &toast = context_.toast] {
                if (!applications.launch(id))
                    toast.post(T("Couldn't open %@", name), QStringLiteral("exclamationmark.triangle.fill"),
                               1.6, std::nullopt);
            }};
}

void CommandBarFeature::applicationsArrived(int opening, const std::vector<FoundApplication>& entries) {
    // Only the scan of the opening still on screen counts.
    if (opening != opening_ || !panel_->shown() || entries.empty()) return;
    std::vector<Command> commands;
    commands.reserve(entries.size());
    QHash<QString, CommandBarPanelController::AppIcon> icons;
    for (const FoundApplication& found : entries) {
        commands.push_back(applicationCommand(found.entry));
        icons.insert(commands.back().id, {found.entry.iconName, found.picture});
    }
    panel_->append(std::move(commands), std::move(icons));
}

void CommandBarFeature::run(const Command& command) {
    panel_->hide(true);
    whenFocusIsBack(command.run);
}

bool CommandBarFeature::weAreStillInFront() const {
    const Windows& windows = *context_.platform.windows;
    const auto active = windows.activeWindow();
    if (!active) return false;
    const auto window = windows.window(*active);
    return window && window->pid == QCoreApplication::applicationPid();
}

void CommandBarFeature::whenFocusIsBack(std::function<void()> action) {
    // A choice still waiting from a quick earlier opening runs first, so each runs once.
    runPendingAction();
    pendingAction_ = std::move(action);
    Scheduler& scheduler = *context_.platform.scheduler;
    focusCheck_ = scheduler.after(focusCheckDelay, [this, &scheduler] {
        if (!weAreStillInFront()) {
            runPendingAction();
            return;
        }
        focusObserver_ = connect(context_.platform.windows.get(), &Windows::activeWindowChanged, this,
                                 [this] { runPendingAction(); });
        focusTimeout_ = scheduler.after(focusWaitLimit, [this] { runPendingAction(); });
    });
}

void CommandBarFeature::runPendingAction() {
    QObject::disconnect(focusObserver_);
    focusCheck_.reset();
    focusTimeout_.reset();
    if (!pendingAction_) return;
    const auto action = std::move(pendingAction_);
    pendingAction_ = nullptr;
    action();
}

ShortcutStore& CommandBarFeature::shortcuts() const {
    return context_.shortcuts;
}

QWidget* CommandBarFeature::makeSettingsPage(const SettingsPageContext& context) {
    return new CommandBarPage(*this, context.drawEnabled);
}

} // namespace kuvo
