/*
 * Holds the sound module's picture of the audio server and passes the user's changes on to it.
 * refresh reads the devices, lets the output ranking and the mixer react to what changed, reads
 * the levels and ends in stateChanged; refreshLevels is the shorter path for a volume or mute
 * change. The setters work on the same cached values: they update them, publish, then write to the
 * server unless refreshing_ is set. sampleMode_ stops both refresh paths, so made-up values stay
 * in place. Callbacks handed outside hold a QPointer, as they may run after the feature is gone.
 */
#include "Features/Sound/SoundFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/Sound/MixerPanelController.h"
#include "Features/Sound/SoundPage.h"
#include "Features/Sound/SoundTab.h"
#include "Platform/Platform.h"
#include "Platform/Shortcut.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSound, "com.kelvorand.kuvo.control.sound")

namespace {

const QString kSoundNone = QStringLiteral("—");
const QString kSoundSymbol = QStringLiteral("speaker.wave.2.fill");
constexpr double kSoundToastSeconds = 1.6;

// An id of 0 counts as no device, so the rest of the code has just the optional to test.
std::optional<std::uint32_t> soundDefault(const AudioSystem& audio, bool input) {
    const auto id = audio.defaultDevice(input);
    return id && *id != 0 ? id : std::nullopt;
}

// The dash stands both for no default device and for an id that is missing from the list last
// read.
QString soundNameOf(const std::vector<AudioDevice>& devices, std::optional<std::uint32_t> id) {
    if (!id) return kSoundNone;
    const auto found = std::ranges::find(devices, *id, &AudioDevice::id);
    return found == devices.end() ? kSoundNone : found->name;
}

} // namespace

SoundFeature::SoundFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.3.fill"),
                  "A different volume for every app, instant switching of speakers or microphone, balance "
                  "and mute per device, and a shortcut to cycle the output.",
                  true, parent),
      context_(context), audio_(*context.platform.audio),
      priority_(std::make_unique<OutputPriority>(context.defaults, audio_)),
      toast_([&toast = context.toast](const QString& text, const QString& symbol, double seconds) {
          toast.post(text, symbol, seconds);
      }) {
    // Made in the body, when toast_ is already set, because the mixer's message callback posts
    // through it. The platform's services are dereferenced here, so all of them must exist.
    mixer_ = std::make_unique<AppVolumeMixer>(AppVolumeMixer::Services{
        context.defaults, audio_, *context.platform.routing, *context.platform.applications,
        *context.platform.scheduler, static_cast<std::int32_t>(::getpid()), [this](const QString& message) {
            toast_(message, QStringLiteral("exclamationmark.triangle.fill"), kSoundToastSeconds);
        }});
}

SoundFeature::~SoundFeature() = default;

// The list is built at the first call and kept, so T() runs once per name. stop() unbinds by
// walking this list, so a shortcut bound in start() has to be in it.
const std::vector<ShortcutBinding>& SoundFeature::shortcuts() {
    constexpr std::uint32_t mods = Shortcut::control | Shortcut::option | Shortcut::command;
    static const std::vector<ShortcutBinding> bindings{
        {QStringLiteral("sound.cycleOutput"), 400, T("Switch to the next audio output"), {31, mods}},
        {QStringLiteral("sound.mixer"), 401, T("Open the volume mixer"), {9, mods}},
    };
    return bindings;
}

// The devices and levels are read before the mixer starts. The check on deviceListener_ keeps a
// second start without a stop from connecting twice.
void SoundFeature::start() {
    refresh();
    mixer_->start();
    if (!deviceListener_)
        deviceListener_ = connect(&audio_, &AudioSystem::devicesChanged, this, &SoundFeature::refresh);
    context_.hotKeys.bind(cycleOutputShortcut(), [self = QPointer(this)] {
        if (self) self->cycleOutput();
    });
    context_.hotKeys.bind(mixerShortcut(), [self = QPointer(this)] {
        if (self) self->toggleMixerPanel();
    });
    // Off the shortcut's path, and once the start is done: the first opening then costs what any other does.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires, as a sample may have been set up or the panel opened since
        // start().
        if (!sampleMode_ && !mixerPanel().isVisible()) mixerPanel().prepare();
    });
}

void SoundFeature::stop() {
    for (const ShortcutBinding& binding : shortcuts())
        context_.hotKeys.unbind(binding);
    // Both handles are cleared after disconnecting, because start() and readDevices() connect only
    // when they find them empty.
    disconnect(deviceListener_);
    disconnect(levelListener_);
    deviceListener_ = levelListener_ = {};
    // Asks the pointer and not mixerPanel(), which would create a panel just to hide it. The panel
    // goes before the mixer stops, since it holds a watch on the mixer while shown.
    if (mixerPanel_) mixerPanel_->hide();
    mixer_->stop();
}

// The reading runs on the calling thread, so one that takes more than 100 ms is logged.
void SoundFeature::refresh() {
    if (sampleMode_) return;
    QElapsedTimer elapsed;
    elapsed.start();
    readDevices(true);
    if (elapsed.elapsed() > 100)
        qCInfo(lcSound, "Kuvo Control: releer el sonido tardó %.0f ms", double(elapsed.elapsed()));
}

// With `act` false it only reads: the ranking and the mixer are not told and the last seen values
// stay. refreshing_ is on during the reading, so a setter called meanwhile changes the cached
// value without writing to the server.
void SoundFeature::readDevices(bool act) {
    refreshing_ = true;
    devices_ = audio_.devices();

    std::vector<std::uint32_t> signature;
    for (const AudioDevice& device : devices_)
        signature.push_back(device.id);
    // Sorted, so the server listing the same devices in another order, 7, 3 after 3, 7, is no
    // change.
    std::ranges::sort(signature);
    if (act && signature != lastDeviceSignature_) {
        lastDeviceSignature_ = std::move(signature);
        // Ranked first, so an output just plugged in already has its place when devicesChanged
        // picks the best one.
        priority_->addMissing(outputDevices());
        priority_->devicesChanged(devices_);
    }
    // Read after the ranking has run, as that may have asked for another default.
    output_ = soundDefault(audio_, false);
    input_ = soundDefault(audio_, true);
    readLevels(true);
    // Compared with the output last reported, so the mixer hears once of each change and not at
    // every refresh.
    if (act && output_ != lastOutput_) {
        lastOutput_ = output_;
        mixer_->outputChanged();
    }
    // One listener for the levels of whichever devices are the defaults now.
    if (!levelListener_)
        levelListener_ = connect(&audio_, &AudioSystem::levelsChanged, this, [this](std::uint32_t device) {
            if (device == output_ || device == input_) refreshLevels();
        });
    // Cleared before publishing, so a setter called by a stateChanged handler does reach the
    // server.
    refreshing_ = false;
    publish();
}

// A volume that cannot be read keeps its last value, and without a default device the old levels
// stay. Balance support is settled only when the devices are read: during a levels refresh, a
// missing balance leaves both balance_ and balanceSupported_ as they were.
void SoundFeature::readLevels(bool withBalanceSupport) {
    if (output_) {
        outputVolume_ = audio_.volume(*output_, false).value_or(outputVolume_);
        outputMuted_ = audio_.isMuted(*output_);
        if (const auto balance = audio_.balance(*output_)) {
            balance_ = *balance;
            if (withBalanceSupport) balanceSupported_ = true;
        } else if (withBalanceSupport) {
            balanceSupported_ = false;
        }
    }
    if (input_) inputVolume_ = audio_.volume(*input_, true).value_or(inputVolume_);
}

// Rereads the levels of the known defaults without listing the devices again. The sample check
// matters because readDevices connects the level listener for samples too.
void SoundFeature::refreshLevels() {
    if (sampleMode_) return;
    refreshing_ = true;
    readLevels(false);
    refreshing_ = false;
    publish();
}

void SoundFeature::publish() {
    Q_EMIT stateChanged();
}

// The cached value and the signal come first, so views follow the slider without waiting for the
// server. With no output, only the cached value changes. The three setters below work the same
// way.
void SoundFeature::setOutputVolume(float volume) {
    outputVolume_ = volume;
    publish();
    if (!refreshing_ && output_) audio_.setVolume(volume, *output_, false);
}

void SoundFeature::setInputVolume(float volume) {
    inputVolume_ = volume;
    publish();
    if (!refreshing_ && input_) audio_.setVolume(volume, *input_, true);
}

void SoundFeature::setBalance(float balance) {
    balance_ = balance;
    publish();
    if (!refreshing_ && output_) audio_.setBalance(balance, *output_);
}

void SoundFeature::setOutputMuted(bool muted) {
    outputMuted_ = muted;
    publish();
    // setMuted takes the device first, the reverse of setVolume and setBalance.
    if (!refreshing_ && output_) audio_.setMuted(*output_, muted);
}

// Filters the devices last read, keeping their order, which is also the order cycleOutput steps
// through. A device with both directions appears here and in inputDevices.
std::vector<AudioDevice> SoundFeature::outputDevices() const {
    std::vector<AudioDevice> result;
    std::ranges::copy_if(devices_, std::back_inserter(result), &AudioDevice::hasOutput);
    return result;
}

std::vector<AudioDevice> SoundFeature::inputDevices() const {
    std::vector<AudioDevice> result;
    std::ranges::copy_if(devices_, std::back_inserter(result), &AudioDevice::hasInput);
    return result;
}

QString SoundFeature::outputName() const {
    return soundNameOf(devices_, output_);
}

QString SoundFeature::inputName() const {
    return soundNameOf(devices_, input_);
}

void SoundFeature::cycleOutput() {
    const auto outputs = outputDevices();
    if (outputs.size() < 2) {
        toast_(T("There is only one audio output"), kSoundSymbol, kSoundToastSeconds);
        return;
    }
    const auto current = output_ ? std::ranges::find(outputs, *output_, &AudioDevice::id) : outputs.end();
    // Wraps around: with three outputs and the last one current, (2 + 1) % 3 gives 0. When the
    // default is not among the outputs, cycling starts at the first.
    const std::size_t next =
        current == outputs.end() ? 0 : (std::size_t(current - outputs.begin()) + 1) % outputs.size();
    const AudioDevice chosen = outputs[next];
    // The toast waits for the server: a refused device is never named as the output.
    audio_.setDefaultDevice(chosen.id, false, [self = QPointer(this), name = chosen.name](bool ok) {
        if (!self) return;
        if (ok) {
            self->toast_(T("Output: %@", name), kSoundSymbol, kSoundToastSeconds);
        } else {
            self->toast_(T("Couldn't switch the output to %@", name), kSoundSymbol, kSoundToastSeconds);
            self->refresh();
        }
    });
    refresh();
}

// Refreshes at once and again when the server answers, whatever the answer, so a refused choice
// goes back to showing the real default.
void SoundFeature::selectDevice(std::uint32_t device, bool input) {
    audio_.setDefaultDevice(device, input, [self = QPointer(this)](bool) {
        if (self) self->refresh();
    });
    refresh();
}

// Creates the panel at first use and returns the same one from then on.
MixerPanelController& SoundFeature::mixerPanel() {
    if (!mixerPanel_)
        mixerPanel_ = std::make_unique<MixerPanelController>(*this, *context_.platform.displays,
                                                             *context_.platform.floatingPanels);
    return *mixerPanel_;
}

void SoundFeature::toggleMixerPanel() {
    if (mixerPanel().isVisible())
        mixerPanel().hide();
    else
        mixerPanel().show();
}

// The pictures read the devices but rank nothing, start no engine and store nothing.
void SoundFeature::prepareSample() {
    // The reading comes first, with `act` false, so the pictures show real device names; from the
    // next line on, refreshes are stopped and cannot overwrite the sample levels.
    readDevices(false);
    sampleMode_ = true;
    mixer_->setSampleMode(true);
    // Makes the two setters below change just the cached values: the page shows 62% and not muted,
    // while the real output keeps its volume and mute.
    refreshing_ = true;
    setOutputVolume(0.62f);
    setOutputMuted(false);
    refreshing_ = false;
}

// Two programs playing and one not, each at its own volume. The values are filled by position, so
// reordering AudioApp's fields would change what they mean here.
std::vector<AudioApp> SoundFeature::sampleApps() {
    return {{QStringLiteral("com.spotify.Client"),
             0,
             QStringLiteral("Spotify"),
             QStringLiteral("com.spotify.Client"),
             {},
             true,
             0.4f},
            {QStringLiteral("org.mozilla.firefox"),
             0,
             QStringLiteral("Firefox"),
             QStringLiteral("firefox"),
             {},
             true,
             1.0f},
            {QStringLiteral("org.jitsi.jitsi-meet"),
             0,
             QStringLiteral("Jitsi Meet"),
             QStringLiteral("org.jitsi.jitsi-meet"),
             {},
             false,
             0.75f}};
}

QWidget* SoundFeature::makeSettingsPage(const SettingsPageContext& context) {
    // The sample is set up once: a second drawn page finds sampleMode_ on and reuses it.
    if (context.drawEnabled && !sampleMode_) {
        prepareSample();
        mixer_->setApps(sampleApps());
    }
    return new SoundPage(*this, context_.shortcuts, context.drawEnabled);
}

StatusMenuEntries SoundFeature::menuEntries() {
    // Builds one submenu of choices, ticking the current default; with no default, nothing is
    // ticked. The id and the direction are copied into each action, because the loop's reference
    // is gone by the time it is clicked.
    const auto devices = [this](const QString& title, const std::vector<AudioDevice>& list,
                                std::optional<std::uint32_t> current, bool input) {
        StatusMenuEntries entries;
        for (const AudioDevice& device : list)
            entries.push_back(StatusMenuEntry::choice(device.name, current && *current == device.id,
                                                      [self = QPointer(this), id = device.id, input] {
                                                          if (self) self->selectDevice(id, input);
                                                      }));
        return StatusMenuEntry::submenu(title, std::move(entries));
    };
    // Without an output there is nothing to mute: the entry is shown, not offered.
    StatusMenuEntry mute = StatusMenuEntry::toggle(T("Mute the output"), outputMuted_, {});
    // The mute state is read at the click, so the action flips the current state and not the one
    // from when the menu was built.
    if (output_)
        mute.action = [self = QPointer(this)] {
            if (self) self->setOutputMuted(!self->outputMuted());
        };
    return {StatusMenuEntry::header(T("Sound")),
            devices(T("Output: %@", outputName()), outputDevices(), output_, false),
            devices(T("Input: %@", inputName()), inputDevices(), input_, true), std::move(mute)};
}

// Gives no section while the module is off; ownStatusMenu makes no such check.
std::vector<StatusMenuSection> SoundFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries()}};
}

StatusMenuEntries SoundFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries())
        entries.push_back(std::move(entry));
    return entries;
}

// Offered whether or not the module is on: a panel gathers its tabs once, and the tab's visibility
// follows the module.
std::vector<NotchTabContent> SoundFeature::notchTabs() {
    // The factory may be called after the feature is gone, and then gives no tab.
    return {{QStringLiteral("sound"), [self = QPointer(this)](QWidget* parent) -> QWidget* {
                 return self ? new SoundTab(*self, parent) : nullptr;
             }}};
}

std::vector<Command> SoundFeature::commands() {
    const QString group = T("Sound");
    // Adds the translated group name to the fixed Spanish and English words, so a search for the
    // group finds the commands too.
    const auto keywords = [&group](const char* words) {
        return QString::fromUtf8(words) + QLatin1Char(' ') + group;
    };
    // Shows the shortcut as the store has it at the time of the call. These two helpers capture
    // `group` by reference, which works because they run before the function returns; the
    // commands' actions outlive it and capture a QPointer instead.
    const auto subtitle = [&group, this](const ShortcutBinding& binding) {
        return Command::subtitleFor(group, context_.shortcuts.shortcut(binding));
    };
    return {{QStringLiteral("sound.mixer"), T("Volume mixer"), subtitle(mixerShortcut()),
             QStringLiteral("slider.vertical.3"), keywords("mezclador mixer volumen volume apps"),
             [self = QPointer(this)] {
                 if (self) self->toggleMixerPanel();
             }},
            {QStringLiteral("sound.cycle"), T("Switch speakers"), subtitle(cycleOutputShortcut()),
             QStringLiteral("hifispeaker.fill"), keywords("salida output altavoz auriculares audio"),
             [self = QPointer(this)] {
                 if (self) self->cycleOutput();
             }}};
}

} // namespace kuvo
