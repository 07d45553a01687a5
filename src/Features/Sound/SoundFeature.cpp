#include "Features/Sound/SoundFeature.h"

#include "Core/FeatureContext.h"
#include "Platform/AudioSystem.h"
#include "Platform/Platform.h"
#include "Support/Text.h"

namespace kuvo {

namespace {
// What a missing device reads as.
const QString kNone = QStringLiteral("—");

QString nameOf(const std::vector<SoundFeature::MenuState::Device>& list, std::optional<std::uint32_t> id) {
    for (const auto& device : list)
        if (id && device.id == *id) return device.name;
    return kNone;
}
} // namespace

SoundFeature::SoundFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.3.fill"),
                  "A different volume for every app, instant switching of speakers or microphone, balance "
                  "and mute per device, and a shortcut to cycle the output.",
                  true, parent),
      audio_(*context.platform.audio) {}

SoundFeature::MenuState SoundFeature::menuState() const {
    MenuState state;
    for (const AudioDevice& device : audio_.devices()) {
        if (device.hasOutput) state.outputDevices.push_back({device.id, device.name});
        if (device.hasInput) state.inputDevices.push_back({device.id, device.name});
    }
    // 0 is the server's "no default".
    const auto current = [this](bool input) -> std::optional<std::uint32_t> {
        const auto id = audio_.defaultDevice(input);
        return id && *id != 0 ? id : std::nullopt;
    };
    state.output = current(false);
    state.input = current(true);
    state.outputName = nameOf(state.outputDevices, state.output);
    state.inputName = nameOf(state.inputDevices, state.input);
    state.outputMuted = state.output && audio_.isMuted(*state.output);
    return state;
}

StatusMenuEntries SoundFeature::menuEntries(const MenuState& state) {
    AudioSystem& audio = audio_;
    const auto devices = [&audio](const QString& title, const std::vector<MenuState::Device>& list,
                                  std::optional<std::uint32_t> current, bool input) {
        StatusMenuEntries entries;
        for (const auto& device : list)
            entries.push_back(StatusMenuEntry::toggle(
                device.name, current && *current == device.id,
                [&audio, id = device.id, input] { audio.setDefaultDevice(id, input); }));
        return StatusMenuEntry::submenu(title, std::move(entries));
    };
    StatusMenuEntry mute = StatusMenuEntry::toggle(T("Mute the output"), state.outputMuted, {});
    if (state.output)
        mute.action = [&audio, id = *state.output, muted = state.outputMuted] { audio.setMuted(id, !muted); };
    return {StatusMenuEntry::header(T("Sound")),
            devices(T("Output: %@", state.outputName), state.outputDevices, state.output, false),
            devices(T("Input: %@", state.inputName), state.inputDevices, state.input, true), std::move(mute)};
}

std::vector<StatusMenuSection> SoundFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::commands, menuEntries(menuState())}};
}

StatusMenuEntries SoundFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

std::vector<Command> SoundFeature::commands() {
    const QString group = T("Sound");
    const auto keywords = [&group](const char* words) {
        return QString::fromUtf8(words) + QLatin1Char(' ') + group;
    };
    return {{QStringLiteral("sound.mixer"), T("Volume mixer"), group, QStringLiteral("slider.vertical.3"),
             keywords("mezclador mixer volumen volume apps"), [] {}},
            {QStringLiteral("sound.cycle"), T("Switch speakers"), group, QStringLiteral("hifispeaker.fill"),
             keywords("salida output altavoz auriculares audio"), [] {}}};
}

} // namespace kuvo
