/*
 * Runs the switcher's sessions from the keyboard. While running, it takes the Tab combinations it
 * wants and retries refused ones on a timer, with taken_ recording what must be given back. A Tab
 * press goes through handleKeyDown to beginSession, which gathers the windows, holds the keyboard
 * and shows the panel; later keys steer that panel. Releasing the session's modifier, Return or a
 * click ends the session by activating the selection, while Escape, stopping or an emptied list
 * ends it without. Every ending goes through endSession, and sessionActive_ makes it happen once.
 */
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/WindowSwitcher/SwitcherKeys.h"
#include "Features/WindowSwitcher/SwitcherPage.h"
#include "Features/WindowSwitcher/SwitcherPanelController.h"
#include "Features/WindowSwitcher/WindowEnumerator.h"
#include "Platform/Permissions.h"
#include "Platform/Platform.h"
#include "Platform/Shortcut.h"
#include "Support/Defaults.h"
#include "Support/PermissionsMonitor.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace kuvo {

namespace {

constexpr Setting<bool> includeMinimizedSetting{"switcher.includeMinimized", true};
constexpr Setting<bool> showThumbnailsSetting{"switcher.showThumbnails", true};
constexpr Setting<bool> optionTabSetting{"switcher.optionTab", false};

} // namespace

// Only reads the settings and connects the parts: no combination is taken and no session can begin
// before start.
WindowSwitcherFeature::WindowSwitcherFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("switcher"), "Super+Tab by windows",
                  QStringLiteral("rectangle.on.rectangle"),
                  "Press Super+Tab and see every window, not just apps. Type to search.", true, parent),
      keys_(*context.platform.keyEvents), windows_(*context.platform.windows),
      applications_(*context.platform.applications), permissions_(*context.platform.permissions),
      scheduler_(*context.platform.scheduler),
      includeMinimized_(context.defaults.value(includeMinimizedSetting)),
      showThumbnails_(context.defaults.value(showThumbnailsSetting)),
      useOptionTab_(context.defaults.value(optionTabSetting)), sessionModifier_(Shortcut::command),
      panel_(std::make_unique<SwitcherPanelController>(SwitcherPanelController::Services{
          *context.platform.windows, *context.platform.screenCapture, *context.platform.displays,
          *context.platform.pointerEvents, *context.platform.floatingPanels})) {
    // The callback may outlive this object or arrive after the session, so both are checked before
    // committing.
    panel_->onCommit = [self = QPointer(this)] {
        if (self && self->sessionActive_) self->endSession(true);
    };
    connect(&keys_, &KeyEvents::keyPressed, this, [this](const KeyPress& key) { handleKeyDown(key); });
    connect(&keys_, &KeyEvents::modifiersChanged, this, &WindowSwitcherFeature::handleModifiers);
    connect(&context.permissions, &PermissionsMonitor::accessibilityGrantedChanged, this,
            [this](bool granted) {
                if (!granted || !running_ || tapInstalled()) return;
                installTapIfPossible();
                // The timer follows the attempt, so it is made only for combinations still
                // refused.
                scheduleRetryIfNeeded();
            });
}

WindowSwitcherFeature::~WindowSwitcherFeature() {
    // The keyboard is never left held, whatever ends the program.
    if (sessionActive_) endSession(false);
    returnCombinations(false);
}

// An unchanged value is neither stored nor announced. The list is gathered when a session begins,
// so an open session keeps the windows it has.
void WindowSwitcherFeature::setIncludeMinimized(bool on) {
    if (on == includeMinimized_) return;
    includeMinimized_ = on;
    defaults().setValue(includeMinimizedSetting, on);
    Q_EMIT settingsChanged();
}

void WindowSwitcherFeature::setShowThumbnails(bool on) {
    if (on == showThumbnails_) return;
    showThumbnails_ = on;
    defaults().setValue(showThumbnailsSetting, on);
    Q_EMIT settingsChanged();
}

void WindowSwitcherFeature::setUseOptionTab(bool on) {
    if (on == useOptionTab_) return;
    useOptionTab_ = on;
    defaults().setValue(optionTabSetting, on);
    // Alt+Tab is the window manager's until it is allowed here.
    if (running_) {
        if (on) {
            installTapIfPossible();
            scheduleRetryIfNeeded();
        } else {
            // Gives back only the Alt pair; the Super pair stays taken.
            returnCombinations(true);
        }
    }
    Q_EMIT settingsChanged();
}

// Two combinations, or four with Alt+Tab on. Shift makes a separate entry, since each is taken
// with its own set of modifiers.
std::vector<WindowSwitcherFeature::Combination> WindowSwitcherFeature::wantedCombinations() const {
    std::vector<Combination> wanted{{SwitcherKey::tab, Shortcut::command},
                                    {SwitcherKey::tab, Shortcut::command | Shortcut::shift}};
    if (useOptionTab_) {
        wanted.emplace_back(SwitcherKey::tab, Shortcut::option);
        wanted.emplace_back(SwitcherKey::tab, Shortcut::option | Shortcut::shift);
    }
    return wanted;
}

// Counts the Super pair alone, with and without Shift, so a refused Alt+Tab does not make this
// false.
bool WindowSwitcherFeature::tapInstalled() const {
    return std::count_if(taken_.begin(), taken_.end(),
                         [](const Combination& c) { return (c.second & Shortcut::command) != 0; }) == 2;
}

// Can be called repeatedly: combinations already held are skipped, and a refused one stays out of
// taken_, so the next call tries it again.
void WindowSwitcherFeature::installTapIfPossible() {
    if (!permissions_.accessibilityGranted()) return;
    for (const Combination& combination : wantedCombinations()) {
        if (std::find(taken_.begin(), taken_.end(), combination) != taken_.end()) continue;
        if (keys_.takeCombination(combination.first, combination.second)) taken_.push_back(combination);
    }
}

void WindowSwitcherFeature::scheduleRetryIfNeeded() {
    // Comparing sizes is enough, because taken_ holds no duplicates and nothing outside the wanted
    // set.
    if (retryTimer_ || taken_.size() == wantedCombinations().size()) return;
    retryTimer_ = scheduler_.every(retryInterval, [self = QPointer(this)] {
        if (!self) return;
        self->installTapIfPossible();
        // The wanted set is read afresh on each tick, so turning Alt+Tab off can also complete it
        // and end the timer.
        if (self->taken_.size() == self->wantedCombinations().size()) self->retryTimer_.reset();
    });
}

void WindowSwitcherFeature::returnCombinations(bool optionOnly) {
    // The predicate runs once per entry and also hands the combination back, so the list and the
    // keyboard change together.
    std::erase_if(taken_, [&](const Combination& combination) {
        if (optionOnly && !(combination.second & Shortcut::option)) return false;
        keys_.returnCombination(combination.first, combination.second);
        return true;
    });
}

void WindowSwitcherFeature::start() {
    running_ = true;
    installTapIfPossible();
    scheduleRetryIfNeeded();
    // Once the start is done and off the key's path: the first session then costs what a later one does.
    QTimer::singleShot(0, this, [this] {
        // Checked when the event loop gets here: the feature may have stopped since, or a session
        // may already be using the panel.
        if (running_ && !sessionActive_) panel_->prepare();
    });
}

void WindowSwitcherFeature::stop() {
    running_ = false;
    // The timer goes before the combinations are returned, so it cannot take them again.
    retryTimer_.reset();
    if (sessionActive_) endSession(false);
    returnCombinations(false);
}

// True when the key belonged to the switcher: any key during a session, even one without effect,
// but outside a session only a Tab that opened one.
bool WindowSwitcherFeature::handleKeyDown(const KeyPress& key) {
    const std::uint32_t flags = key.modifiers;
    const bool shift = flags & Shortcut::shift;
    if (!sessionActive_) {
        if (!running_ || key.keyCode != SwitcherKey::tab || (flags & Shortcut::control)) return false;
        // Records the modifier whose release will commit. With Alt+Tab on, Alt+Shift+Tab opens an
        // Alt session going backward; Super and Alt together open none, whatever the setting.
        if ((flags & Shortcut::option) && useOptionTab_) {
            if (flags & Shortcut::command) return false;
            sessionModifier_ = Shortcut::option;
        } else if ((flags & Shortcut::command) && !(flags & Shortcut::option)) {
            sessionModifier_ = Shortcut::command;
        } else {
            return false;
        }
        return beginSession(shift);
    }

    // A key without a code gets a value meant to match no case, so it reaches the default and can
    // still type its text.
    switch (key.keyCode.value_or(0xffffffff)) {
    case SwitcherKey::tab:
        panel_->advance(shift ? -1 : 1);
        break;
    case SwitcherKey::left:
        panel_->advance(-1);
        break;
    case SwitcherKey::right:
        panel_->advance(1);
        break;
    case SwitcherKey::up:
        panel_->advanceRow(-1);
        break;
    case SwitcherKey::down:
        panel_->advanceRow(1);
        break;
    case SwitcherKey::returnKey:
    case SwitcherKey::keypadEnter:
        endSession(true);
        break;
    case SwitcherKey::escape:
        endSession(false);
        break;
    case SwitcherKey::backspace:
        panel_->filterBackspace();
        break;
    // These keys are matched before the default case, so they act on windows instead of adding to
    // the query.
    case SwitcherKey::h:
        panel_->hideSelectedApp();
        afterWindowAction();
        break;
    case SwitcherKey::q:
        panel_->quitSelectedApp();
        afterWindowAction();
        break;
    case SwitcherKey::w:
        panel_->closeSelected();
        afterWindowAction();
        break;
    case SwitcherKey::m:
        panel_->minimizeSelected();
        afterWindowAction();
        break;
    default:
        if (const auto text = typedCharacters(key)) panel_->filterAppend(*text);
        break;
    }
    return true;
}

void WindowSwitcherFeature::afterWindowAction() {
    // Looks at the whole session's windows, not the filtered ones: a query without matches keeps
    // the session open, closing the last window ends it.
    if (panel_->isEmpty() && sessionActive_) endSession(false);
}

void WindowSwitcherFeature::handleModifiers(std::uint32_t modifiers) {
    // Only the session's own modifier counts: in a Super+Shift+Tab session, letting go of Shift
    // changes nothing, letting go of Super commits.
    if (sessionActive_ && (modifiers & sessionModifier_) != sessionModifier_) endSession(true);
}

// Returns false with nothing to undo when there are no windows or the keyboard is refused, since
// the windows are gathered before the keyboard is held.
bool WindowSwitcherFeature::beginSession(bool backward) {
    const qint64 ownPid = QCoreApplication::applicationPid();
    std::vector<SwitcherWindow> windows =
        WindowEnumerator::windows(windows_, includeMinimized_, ownPid, &applications_);
    if (windows.empty()) return false;
    // Every key of the session is ours: without the keyboard there is no session.
    if (!keys_.holdKeyboard()) return false;
    sessionActive_ = true;
    const int count = static_cast<int>(windows.size());
    int first = 0;
    if (count >= 2) {
        const auto active = windows_.activeWindow();
        const auto info = active ? windows_.window(*active) : std::nullopt;
        const bool weAreInFront = info && info->pid == ownPid;
        // The list runs front to back without this program's windows. Usually entry 0 is the
        // window in use, so 1 is the one before it; when this program is in front, 0 is already
        // the one to return to. Of five windows, backward starts at 4; a single window gives 0.
        first = backward ? count - 1 : (weAreInFront ? 0 : 1);
    }
    panel_->show(std::move(windows), first, showThumbnails_ && permissions_.screenRecordingGranted());
    Q_EMIT sessionActiveChanged(true);
    // A quick tap lets the modifier go before the keyboard was held: that release is a commit too.
    if (sessionActive_ && (keys_.heldModifiers() & sessionModifier_) != sessionModifier_) endSession(true);
    return true;
}

void WindowSwitcherFeature::endSession(bool activate) {
    if (!sessionActive_) return;
    // Lowered first, so a call arriving during the steps below returns at once.
    sessionActive_ = false;
    keys_.releaseKeyboard();
    // Read before hiding, so the choice does not depend on what the panel keeps afterwards.
    const auto selected = panel_->selectedWindow();
    panel_->hide();
    // Activation brings a minimised window back first.
    if (activate && selected) windows_.activate(selected->id);
    // Sent last, so receivers find the keyboard released and the panel hidden.
    Q_EMIT sessionActiveChanged(false);
}

// Accepts the text whole or not at all: "a1" passes, while "a-" or a control character gives
// nothing.
std::optional<QString> WindowSwitcherFeature::typedCharacters(const KeyPress& key) {
    const QString text = key.text.left(4);
    if (text.isEmpty()) return std::nullopt;
    // Works on whole code points, so a letter stored as a surrogate pair is judged as one
    // character.
    for (const char32_t scalar : text.toUcs4()) {
        const auto category = QChar::category(scalar);
        // Combining marks are accepted too, for scripts and accents that write a letter as several
        // characters.
        const bool letterOrMark = category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing;
        if (!(QChar::isLetterOrNumber(scalar) || letterOrMark || scalar == U' ')) return std::nullopt;
    }
    return text;
}

bool WindowSwitcherFeature::permissionsAlwaysGranted() const {
    return permissions_.alwaysGranted();
}

// Each call makes a new page and gives it no parent widget, so the caller takes charge of it.
QWidget* WindowSwitcherFeature::makeSettingsPage(const SettingsPageContext& context) {
    return new SwitcherPage(*this, context.accessibilityGranted, context.screenRecordingGranted,
                            context.grantAccessibility, context.grantScreenRecording, context.drawEnabled);
}

} // namespace kuvo
