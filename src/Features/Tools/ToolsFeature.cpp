/*
 * Joins the separate screen tools, keyboard lock, dimmer, quit guard and microphone into one
 * feature, and offers them through shortcuts, menu entries and commands. The different ways in
 * mostly lead to the same methods, which drive the tool, update a cached flag or level, emit
 * stateChanged() and in some cases post a toast. Menus and command titles are built from those
 * cached values. start() and stop() walk the same shortcut table, so what one binds the other
 * releases. Callbacks handed out to other objects hold a QPointer to the feature, which makes them
 * do nothing once it is gone.
 */
#include "Features/Tools/ToolsFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/Tools/ToolsPage.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace kuvo {
namespace {

const Setting<bool> quitGuardSetting{ToolsFeature::quitGuardKey, true};

// Gathers the platform services that the screen tools share. The values are matched by position,
// so their order has to follow the one ScreenToolServices declares.
ScreenToolServices toolsServices(FeatureContext& context) {
    Platform& platform = context.platform;
    return {*platform.permissions, *platform.displays,      *platform.pointerEvents, *platform.windows,
            *platform.keyEvents,   *platform.screenCapture, *platform.scheduler,     *platform.pasteboard,
            context.toast,         *platform.clock};
}
constexpr double toolsToastSeconds = 1.6;

} // namespace

ToolsFeature::ToolsFeature(FeatureContext& context, std::function<bool()> switcherSessionActive,
                           QObject* parent)
    : BaseFeature(
          context.defaults, QStringLiteral("tools"), "Tools", QStringLiteral("wrench.and.screwdriver.fill"),
          // Desktop icons are named only where the desktop has a setting for them.
          context.platform.desktopIcons->isAvailable()
              ? "Screenshots (scrolling ones too), copy text from the screen, mute the microphone, lock "
                "the keyboard to clean it and hide desktop icons."
              : "Screenshots (scrolling ones too), copy text from the screen, mute the microphone and "
                "lock the keyboard to clean it.",
          true, parent),
      context_(context), ocr_(toolsServices(context), *context.platform.textRecognizer),
      screenshots_(toolsServices(context)),
      keyboardLock_(*context.platform.keyEvents, *context.platform.permissions, *context.platform.scheduler,
                    *context.platform.displays, context.toast),
      colorPicker_(toolsServices(context)),
      dimmer_(*context.platform.displays, *context.platform.floatingPanels, *context.platform.displayGamma),
      quitGuard_(*context.platform.keyEvents, *context.platform.windows, *context.platform.permissions,
                 *context.platform.scheduler, context.toast, std::move(switcherSessionActive)),
      microphone_(*context.platform.audio) {
    // First values for the cached state. The menus and commands read these members and do not ask
    // the services again, so each later change has to update them and emit stateChanged().
    desktopIconsHidden_ = context.platform.desktopIcons->hidden();
    quitGuardEnabled_ = context.defaults.value(quitGuardSetting);
    microphoneMuted_ = microphone_.isMuted();
    // The sound server answers after start-up: the microphone is read again once it is known, and when
    // another one becomes the default. Its mute changes made elsewhere are not followed.
    connect(context.platform.audio.get(), &AudioSystem::devicesChanged, this, [this] {
        const bool muted = microphone_.isMuted();
        // A device change that leaves the mute state as it was causes no signal, which spares
        // listeners a needless refresh.
        if (muted == microphoneMuted_) return;
        microphoneMuted_ = muted;
        Q_EMIT stateChanged();
    });
}

ToolsFeature::~ToolsFeature() = default;

// The table is built once, on the first call, and its titles are translated at that moment and
// then kept. The key ties a row to its action in actionFor() and to its subtitle in commands(), so
// a new row needs a branch in actionFor() or its shortcut will do nothing.
const std::vector<ShortcutBinding>& ToolsFeature::shortcuts() {
    constexpr std::uint32_t commandShift = Shortcut::command | Shortcut::shift;
    constexpr std::uint32_t controlOptionCommand = Shortcut::control | Shortcut::option | Shortcut::command;
    static const std::vector<ShortcutBinding> bindings{
        {QStringLiteral("tools.ocr"), 300, T("Copy text from the screen"), {19, commandShift}},
        {QStringLiteral("tools.mic"), 301, T("Mute or unmute the microphone"), {46, controlOptionCommand}},
        {QStringLiteral("tools.lock"),
         302,
         T("Lock the keyboard for 30 seconds"),
         {37, controlOptionCommand}},
        {QStringLiteral("tools.color"), 303, T("Copy a colour from the screen"), {22, commandShift}},
        {QStringLiteral("tools.dimDown"), 620, T("Dim below the minimum"), {27, controlOptionCommand}},
        {QStringLiteral("tools.dimUp"), 621, T("Back to normal brightness"), {24, controlOptionCommand}},
        {QStringLiteral("tools.capture"), 304, T("Capture an area"), {26, commandShift}},
        {QStringLiteral("tools.scrollCapture"), 305, T("Scrolling capture"), {28, commandShift}},
    };
    return bindings;
}

// Maps a shortcut key to a callback that can outlive the feature: it captures a QPointer rather
// than `this`, and tests it on each call.
std::function<void()> ToolsFeature::actionFor(const QString& key) {
    const QPointer<ToolsFeature> self(this);
    // Wraps a member function without arguments in that guard. The two dim actions pass a step, so
    // they have their own lambdas below.
    const auto on = [self](void (ToolsFeature::*action)()) {
        return [self, action] {
            if (self) (self->*action)();
        };
    };
    if (key == QLatin1String("tools.mic")) return on(&ToolsFeature::toggleMicrophone);
    if (key == QLatin1String("tools.lock")) return on(&ToolsFeature::lockKeyboard);
    if (key == QLatin1String("tools.dimDown"))
        return [self] {
            // The level measures how much is dimmed, so going darker adds a step and going back
            // towards normal takes one away.
            if (self) self->stepDim(dimStep);
        };
    if (key == QLatin1String("tools.dimUp"))
        return [self] {
            if (self) self->stepDim(-dimStep);
        };
    if (key == QLatin1String("tools.capture")) return on(&ToolsFeature::captureArea);
    if (key == QLatin1String("tools.ocr")) return on(&ToolsFeature::captureText);
    if (key == QLatin1String("tools.color")) return on(&ToolsFeature::pickColour);
    if (key == QLatin1String("tools.scrollCapture")) return on(&ToolsFeature::captureScrolling);
    // An unknown key yields a callable that does nothing. An empty std::function would throw when
    // called.
    return [] {};
}

void ToolsFeature::captureArea() {
    screenshots_.begin(ScreenshotCapture::Mode::area);
}

void ToolsFeature::captureScrolling() {
    screenshots_.begin(ScreenshotCapture::Mode::scrolling);
}

void ToolsFeature::captureText() {
    ocr_.begin();
}

void ToolsFeature::pickColour() {
    colorPicker_.begin();
}

void ToolsFeature::start() {
    for (const ShortcutBinding& binding : shortcuts())
        context_.hotKeys.bind(binding, actionFor(binding.key));
    // The guard runs only while both the feature and its own setting are on; setQuitGuardEnabled()
    // keeps to the same rule when the setting changes later.
    if (quitGuardEnabled_) quitGuard_.start();
}

// Takes back what start() set up, and also ends effects the user may have left on: the dimming and
// the keyboard lock. The dimming goes through setDimLevel(), which posts no toast, and the level
// is 0 when the feature starts again. The microphone and the desktop icons stay as the user set
// them.
void ToolsFeature::stop() {
    setDimLevel(0);
    for (const ShortcutBinding& binding : shortcuts())
        context_.hotKeys.unbind(binding);
    keyboardLock_.unlock();
    quitGuard_.stop();
}

bool ToolsFeature::permissionsAlwaysGranted() const {
    return context_.platform.permissions->alwaysGranted();
}

bool ToolsFeature::desktopIconsAvailable() const {
    return context_.platform.desktopIcons->isAvailable();
}

void ToolsFeature::toggleMicrophone() {
    // The target is the opposite of what the audio side reports now, not of the cached flag, which
    // can be out of date after a change made elsewhere.
    const bool wanted = !microphone_.isMuted();
    // The outcome arrives in a callback, by which time the feature may be gone, hence the
    // QPointer. `wanted` is captured too, since a refusal has to name the change that was asked
    // for.
    microphone_.set(wanted, [self = QPointer(this), wanted](bool muted, bool accepted) {
        if (!self) return;
        // The reported state is stored even when the change was refused, so the menu shows what
        // the microphone is really doing. If muting fails and `muted` comes back false, the flag
        // stays false and the toast says that muting failed.
        self->microphoneMuted_ = muted;
        Q_EMIT self->stateChanged();
        if (!accepted) {
            self->context_.toast.post(wanted ? T("Couldn't mute the microphone")
                                             : T("Couldn't turn the microphone on"),
                                      QStringLiteral("exclamationmark.triangle.fill"), toolsToastSeconds);
            return;
        }
        self->context_.toast.post(muted ? T("Microphone muted") : T("Microphone on"),
                                  muted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill"),
                                  toolsToastSeconds);
    });
}

void ToolsFeature::toggleDesktopIcons() {
    DesktopIcons& icons = *context_.platform.desktopIcons;
    if (!icons.isAvailable()) return;
    icons.setHidden(!icons.hidden());
    // Read back after the change instead of assumed, so the flag and the toast follow what the
    // desktop reports.
    desktopIconsHidden_ = icons.hidden();
    Q_EMIT stateChanged();
    context_.toast.post(desktopIconsHidden_ ? T("Desktop icons hidden") : T("Desktop icons visible"),
                        desktopIconsHidden_ ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                        toolsToastSeconds);
}

void ToolsFeature::lockKeyboard() {
    // A second request during a lock is ignored, so it neither extends the time nor adds another
    // callback.
    if (keyboardLocked_) return;
    // Set before lock() is called: should the callback run from inside that call, the flag still
    // ends up false.
    keyboardLocked_ = true;
    Q_EMIT stateChanged();
    keyboardLock_.lock(lockSeconds, [self = QPointer(this)] {
        if (!self) return;
        self->keyboardLocked_ = false;
        Q_EMIT self->stateChanged();
    });
}

void ToolsFeature::applyDim() {
    dimmer_.apply(dimLevel_);
}

// Stores the level, applies it and tells listeners, without limiting the value. Callers have to
// pass one between 0 and ScreenDimmer::maxLevel, as stepDim() does by clamping first.
void ToolsFeature::setDimLevel(double level) {
    dimLevel_ = level;
    applyDim();
    Q_EMIT stateChanged();
}

void ToolsFeature::stepDim(double step) {
    const double next = std::clamp(dimLevel_ + step, 0.0, ScreenDimmer::maxLevel);
    // At either end the clamp returns the level already set, so repeated presses there change
    // nothing and post no toast.
    if (next == dimLevel_) return;
    setDimLevel(next);
    // Compared with a threshold and not with zero, because adding and subtracting fractions can
    // leave a remainder: three steps of 0.1 up and three down end near 3e-17. Above the threshold
    // the toast shows whole per cent, cut and not rounded, so 0.455 reads as 45.
    if (next < ScreenDimmer::offBelow)
        context_.toast.post(T("Normal brightness"), QStringLiteral("sun.max.fill"), toolsToastSeconds);
    else
        context_.toast.post(T("Brightness \u2212%@%%", static_cast<qint64>(std::trunc(next * 100))),
                            QStringLiteral("sun.min.fill"), toolsToastSeconds);
}

// The choice is saved whether or not the feature is on. While it is off the guard is left alone,
// and start() later goes by the flag stored here.
void ToolsFeature::setQuitGuardEnabled(bool enabled) {
    quitGuardEnabled_ = enabled;
    context_.defaults.setValue(quitGuardSetting, enabled);
    if (isEnabled()) {
        if (enabled)
            quitGuard_.start();
        else
            quitGuard_.stop();
    }
    Q_EMIT stateChanged();
}

// `context` belongs to the settings window and carries its permission state and callbacks, while
// `context_` is the feature's own. No parent is passed, so the caller has to take the page over.
QWidget* ToolsFeature::makeSettingsPage(const SettingsPageContext& context) {
    return new ToolsPage(*this, context_.shortcuts, context.screenRecordingGranted,
                         context.accessibilityGranted, context.grantScreenRecording, context.drawEnabled);
}

// Builds a fresh list on each call, with the check marks taken from the cached flags. The
// callbacks test the QPointer because a menu may still hold them after the feature has been
// destroyed.
StatusMenuEntries ToolsFeature::menuEntries() {
    const QPointer<ToolsFeature> self(this);
    StatusMenuEntries entries{StatusMenuEntry::header(T("Tools")),
                              StatusMenuEntry::command(T("Capture an area…"),
                                                       [self] {
                                                           if (self) self->captureArea();
                                                       }),
                              StatusMenuEntry::command(T("Scrolling capture…"),
                                                       [self] {
                                                           if (self) self->captureScrolling();
                                                       }),
                              StatusMenuEntry::command(T("Copy text from the screen…"),
                                                       [self] {
                                                           if (self) self->captureText();
                                                       }),
                              StatusMenuEntry::toggle(T("Mute the microphone"), microphoneMuted_,
                                                      [self] {
                                                          if (self) self->toggleMicrophone();
                                                      }),
                              StatusMenuEntry::command(T("Lock the keyboard for 30 s (to clean it)"), [self] {
                                  if (self) self->lockKeyboard();
                              })};
    // Not offered on a desktop without a setting for its icons.
    if (desktopIconsAvailable())
        entries.push_back(StatusMenuEntry::toggle(T("Hide desktop icons"), desktopIconsHidden_, [self] {
            if (self) self->toggleDesktopIcons();
        }));
    return entries;
}

std::vector<StatusMenuSection> ToolsFeature::statusMenuSections() {
    // A feature that is switched off adds no section, not even its header.
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries()}};
}

// The same entries for a menu of the feature's own, set off by a leading separator. Unlike
// statusMenuSections() it does not look at isEnabled().
StatusMenuEntries ToolsFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    // The list returned by menuEntries() is a temporary that lives until the loop ends, so its
    // entries can be moved out instead of copied.
    for (StatusMenuEntry& entry : menuEntries())
        entries.push_back(std::move(entry));
    return entries;
}

// Titles such as the microphone's are chosen from the cached state during the call, so a list
// fetched before a change still names the old action; fetch it again after stateChanged().
std::vector<Command> ToolsFeature::commands() {
    const QString group = T("Tools");
    const ShortcutStore& store = context_.shortcuts;
    // Looks up the binding by key and shows the shortcut the store holds for it, or just the group
    // name if no row has that key. The key may differ from the command's id: "tools.dim" asks for
    // "tools.dimDown".
    const auto subtitle = [&](const char* key) {
        const auto& all = shortcuts();
        const auto binding = std::find_if(
            all.begin(), all.end(), [key](const ShortcutBinding& b) { return b.key == QLatin1String(key); });
        return binding == all.end() ? group : Command::subtitleFor(group, store.shortcut(*binding));
    };
    const QPointer<ToolsFeature> self(this);
    // Takes the parts in the order the Command fields are filled. The translated group name is
    // added to the search words, so that each command is also found under it.
    const auto tool = [&](const char* id, QString title, QString sub, const char* symbol, const char* words,
                          std::function<void()> run) {
        return Command{QString::fromUtf8(id),
                       std::move(title),
                       std::move(sub),
                       QString::fromUtf8(symbol),
                       QString::fromUtf8(words) + QLatin1Char(' ') + group,
                       std::move(run)};
    };
    // Gives a lambda that takes the feature the same QPointer guard as actionFor(), for commands
    // whose action is not looked up by shortcut key.
    const auto call = [self](auto action) {
        return [self, action] {
            if (self) action(*self);
        };
    };
    // "tools.undim" sets the level straight to 0 and posts no toast, whereas the shortcut shown
    // beside it, "tools.dimUp", goes back one step at a time.
    std::vector<Command> offered{
        tool("tools.capture", T("Capture an area"), subtitle("tools.capture"), "camera.viewfinder",
             "captura pantallazo screenshot zona area recorte", actionFor(QStringLiteral("tools.capture"))),
        tool("tools.scrollCapture", T("Scrolling capture"), subtitle("tools.scrollCapture"), "scroll",
             "captura pantallazo screenshot scroll desplazar larga web entera",
             actionFor(QStringLiteral("tools.scrollCapture"))),
        tool("tools.ocr", T("Copy text from the screen"), subtitle("tools.ocr"), "text.viewfinder",
             "ocr texto reconocer scan", actionFor(QStringLiteral("tools.ocr"))),
        tool("tools.color", T("Copy a colour from the screen"), subtitle("tools.color"), "eyedropper",
             "color picker hex cuentagotas", actionFor(QStringLiteral("tools.color"))),
        tool("tools.mic", microphoneMuted_ ? T("Unmute the microphone") : T("Mute the microphone"),
             subtitle("tools.mic"), "mic.slash.fill", "micro microfono microphone mute callar",
             call([](ToolsFeature& tools) { tools.toggleMicrophone(); })),
        tool("tools.lock", T("Lock the keyboard for 30 s"), subtitle("tools.lock"), "keyboard",
             "teclado limpiar clean", call([](ToolsFeature& tools) { tools.lockKeyboard(); })),
        tool("tools.desktop", desktopIconsHidden_ ? T("Show desktop icons") : T("Hide desktop icons"), group,
             "menubar.dock.rectangle", "escritorio desktop iconos limpio",
             call([](ToolsFeature& tools) { tools.toggleDesktopIcons(); })),
        tool("tools.dim", T("Dim below the minimum"), subtitle("tools.dimDown"), "sun.min.fill",
             "brillo brightness oscuro dark noche night",
             call([](ToolsFeature& tools) { tools.stepDim(dimStep); })),
        tool("tools.undim", T("Back to normal brightness"), subtitle("tools.dimUp"), "sun.max.fill",
             "brillo brightness claro", call([](ToolsFeature& tools) { tools.setDimLevel(0); })),
    };
    // Removed by id after the list is built, so the id here must match the one given above. The
    // menu leaves its entry out on the same condition.
    if (!desktopIconsAvailable())
        std::erase_if(offered,
                      [](const Command& command) { return command.id == QLatin1String("tools.desktop"); });
    return offered;
}

} // namespace kuvo
