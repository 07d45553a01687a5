#include "Features/Sound/SoundFeature.h"

#include "Core/FeatureContext.h"
#include "Support/Text.h"

#include <QLoggingCategory>

namespace kuvo {

Q_LOGGING_CATEGORY(lcSound, "com.kelvorand.kuvo.control.sound")

namespace {
// A command whose work has not arrived yet: choosing it is only logged.
StatusMenuEntry pending(const QString& title, const char* command, std::optional<bool> checked = {}) {
    StatusMenuEntry entry = StatusMenuEntry::command(
        title, [command] { qCInfo(lcSound) << "orden del menú sin módulo todavía:" << command; });
    entry.checked = checked;
    return entry;
}

StatusMenuEntry devices(const QString& title, const std::vector<SoundFeature::MenuState::Device>& list,
                        std::optional<std::uint32_t> current, const char* command) {
    StatusMenuEntries entries;
    for (const auto& device : list)
        entries.push_back(pending(device.name, command, current && *current == device.id));
    return StatusMenuEntry::submenu(title, std::move(entries));
}
} // namespace

SoundFeature::SoundFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.3.fill"),
                  "A different volume for every app, instant switching of speakers or microphone, balance "
                  "and mute per device, and a shortcut to cycle the output.",
                  true, parent) {}

StatusMenuEntries SoundFeature::menuEntries(const MenuState& state) {
    return {StatusMenuEntry::header(T("Sound")),
            devices(T("Output: %@", state.outputName), state.outputDevices, state.output, "selectOutput"),
            devices(T("Input: %@", state.inputName), state.inputDevices, state.input, "selectInput"),
            pending(T("Mute the output"), "toggleOutputMute", state.outputMuted)};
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

} // namespace kuvo
