#pragma once

#include "Core/BaseFeature.h"
#include "Features/Sound/AppVolumeMixer.h"
#include "Features/Sound/OutputPriority.h"
#include "Platform/AudioSystem.h"
#include "Support/ShortcutBinding.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class MixerPanelController;
struct FeatureContext;

// The "sound" module: a picture of the sound server's devices, defaults and levels that views read and
// write, the per-application mixer, the output ranking, the mixer panel and the module's two shortcuts.
// Main thread only. Views redraw on `stateChanged`.
class SoundFeature : public BaseFeature {
    Q_OBJECT
public:
    // (text, symbol, seconds): shows a confirmation. The shared toast unless a test replaces it.
    using ToastSink = std::function<void(const QString&, const QString&, double)>;

    explicit SoundFeature(FeatureContext& context, QObject* parent = nullptr);
    ~SoundFeature() override;

    // The cycle-output and mixer shortcuts, in that order.
    static const std::vector<ShortcutBinding>& shortcuts();
    static const ShortcutBinding& cycleOutputShortcut() { return shortcuts()[0]; }
    static const ShortcutBinding& mixerShortcut() { return shortcuts()[1]; }

    void start() override;
    void stop() override;
    void refresh();
    // Makes the next output the default, wrapping round; the toast tells what the server did.
    void cycleOutput();
    void toggleMixerPanel();
    // Makes `device` the default output or input, then reads everything again.
    void selectDevice(std::uint32_t device, bool input);

    const std::vector<AudioDevice>& devices() const { return devices_; }
    std::optional<std::uint32_t> output() const { return output_; }
    std::optional<std::uint32_t> input() const { return input_; }
    bool balanceSupported() const { return balanceSupported_; }
    float outputVolume() const { return outputVolume_; }
    float inputVolume() const { return inputVolume_; }
    float balance() const { return balance_; }
    bool outputMuted() const { return outputMuted_; }
    void setOutputVolume(float volume);
    void setInputVolume(float volume);
    void setBalance(float balance);
    void setOutputMuted(bool muted);

    std::vector<AudioDevice> outputDevices() const;
    std::vector<AudioDevice> inputDevices() const;
    // "—" when there is none.
    QString outputName() const;
    QString inputName() const;

    AppVolumeMixer& mixer() { return *mixer_; }
    OutputPriority& priority() { return *priority_; }
    // Made on first use and kept.
    MixerPanelController& mixerPanel();
    AudioSystem& audio() { return audio_; }
    Defaults& settings() const { return defaults(); }

    // The pictures' state: the real devices read once, then frozen at 62 % and not muted.
    void prepareSample();
    // The sample programs of the pictures: two playing, one silent.
    static std::vector<AudioApp> sampleApps();
    bool sampleMode() const { return sampleMode_; }
    void setToastSink(ToastSink sink) { toast_ = std::move(sink); }

    // In pictures (drawEnabled) the module first takes its sample state.
    QWidget* makeSettingsPage(const SettingsPageContext& context) override;
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    // The "sound" tab, while the module is on.
    std::vector<NotchTabContent> notchTabs() override;
    std::vector<Command> commands() override;
    // The "Sound" header, the output and input submenus and the output's mute, from the published state.
    StatusMenuEntries menuEntries();

Q_SIGNALS:
    void stateChanged();

private:
    void refreshLevels();
    // `act`: consult the ranking and rebuild the engine on a change, as a refresh does.
    void readDevices(bool act);
    void readLevels(bool withBalanceSupport);
    void publish();

    FeatureContext& context_;
    AudioSystem& audio_;
    std::unique_ptr<OutputPriority> priority_;
    std::unique_ptr<AppVolumeMixer> mixer_;
    std::unique_ptr<MixerPanelController> mixerPanel_; // after the mixer it watches
    ToastSink toast_;

    std::vector<AudioDevice> devices_;
    std::optional<std::uint32_t> output_, input_;
    bool balanceSupported_ = false;
    float outputVolume_ = 0.5f;
    float inputVolume_ = 0.5f;
    float balance_ = 0.5f;
    bool outputMuted_ = false;

    bool refreshing_ = false;
    bool sampleMode_ = false;
    std::optional<std::uint32_t> lastOutput_;
    std::vector<std::uint32_t> lastDeviceSignature_;
    QMetaObject::Connection deviceListener_, levelListener_;
};

} // namespace kuvo
