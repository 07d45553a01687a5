/*
 * Builds the settings page of the sound module and keeps it in step with the feature, the mixer
 * and the output ranking. Signals from those three lead to changed(), which compares layoutKey()
 * with the key of the body on screen. If they match, the closures in updaters_ bring the existing
 * widgets up to date; if not, a queued rebuild() throws the body away and makes every section
 * again. The section builders append to updaters_ while they create widgets, so that list is valid
 * only for the current body. User edits go the other way, through the setters of the feature and
 * the mixer, and nothing is stored in the page except which app's equalizer is open.
 */
#include "Features/Sound/SoundPage.h"

#include "Core/KuvoModuleHeader.h"
#include "Features/Sound/EqualizerView.h"
#include "Features/Sound/OutputPrioritySection.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundSettings.h"
#include "Features/Sound/VolumePercent.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRecorder.h"
#include "KuvoKit/SymbolView.h"
#include "KuvoKit/Symbols.h"
#include "Support/Defaults.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

constexpr int kPageSteps = 1000; // slider positions per 100 %

// The fixed width keeps a stretching slider beside it from changing length when the text goes from
// one digit to three.
QLabel* pagePercent(float value, const QString& separator) {
    auto* label =
        new KuvoLabel(volumePercent(value, separator), M::textSecondary(), kuvoFont(12, QFont::Normal, true));
    label->setFixedWidth(44);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Each option carries the device id as its value; the pickers' chosen handlers read it back as a
// uint32_t and hand it to selectDevice().
std::vector<KuvoPickerOption> pageDeviceOptions(const std::vector<AudioDevice>& devices) {
    std::vector<KuvoPickerOption> options;
    for (const AudioDevice& device : devices)
        options.push_back({QVariant::fromValue(device.id), device.name});
    return options;
}

} // namespace

SoundPage::SoundPage(SoundFeature& feature, ShortcutStore& shortcuts, bool drawEnabled, QWidget* parent)
    : KuvoSettingsPage(parent), feature_(feature), shortcuts_(shortcuts), drawEnabled_(drawEnabled) {
    setObjectName(QStringLiteral("kuvo.sound.page"));
    // The header is added outside body_, so it survives rebuilds and can switch the module on
    // again while the sections are hidden.
    addSection(KuvoModuleHeader::section(feature_, SettingsPage::sound, drawEnabled_));
    // Reads the devices and levels before the first body is built, so that body starts from
    // current state. The signals are connected further down, so nothing emitted here reaches
    // changed() before there is a body.
    feature_.refresh();
    rebuild();
    AppVolumeMixer& mixer = feature_.mixer();
    OutputPriority& priority = feature_.priority();
    // A braced list of member pointers must hold a single type, so a signal with other parameters
    // needs a connect of its own.
    for (const auto& signal : {&AppVolumeMixer::appsChanged, &AppVolumeMixer::lastErrorChanged,
                               &AppVolumeMixer::eqGainsChanged, &AppVolumeMixer::appEQChanged})
        connect(&mixer, signal, this, &SoundPage::changed);
    for (const auto& signal :
         {&OutputPriority::enabledChanged, &OutputPriority::orderChanged, &OutputPriority::lastSwitchChanged})
        connect(&priority, signal, this, &SoundPage::changed);
    connect(&feature_, &SoundFeature::stateChanged, this, &SoundPage::changed);
    connect(&feature_, &BaseFeature::enabledChanged, this, &SoundPage::changed);
    // Defaults reports changes by key, and the boost is the only one passed on. It needs this
    // route because the sliders' range is fixed when the app list is built.
    connect(&feature_.settings(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QString::fromUtf8(SoundSettings::boost.key)) changed();
    });
}

// Joins into one string what the builders read only once: which devices and apps exist, the chosen
// devices, the boost, the open editor, the error and the ranking. Volumes, balance, mute and gains
// are left out, since updaters handle them and a rebuild would destroy a slider while it is being
// dragged. Anything new that a builder reads must either go in here or get an updater, or the page
// will show it stale.
QString SoundPage::layoutKey() const {
    QStringList parts{QString::number(feature_.isEnabled() || drawEnabled_)};
    for (const AudioDevice& device : feature_.devices())
        parts << QString::number(device.id) + device.name;
    parts << QString::number(feature_.output().value_or(0)) << QString::number(feature_.input().value_or(0))
          << QString::number(feature_.balanceSupported())
          << QString::number(feature_.settings().value(SoundSettings::boost))
          << expanded_.value_or(QString());
    AppVolumeMixer& mixer = feature_.mixer();
    for (const AudioApp& app : mixer.apps())
        parts << app.key + app.name + QString::number(app.isPlaying) + QString::number(mixer.hasEQ(app));
    parts << mixer.lastError().value_or(QString());
    const OutputPriority& priority = feature_.priority();
    parts << QString::number(priority.isEnabled()) << priority.lastSwitch().value_or(QString());
    for (const PreferredOutput& entry : priority.order())
        parts << entry.uid + entry.name;
    // The separator keeps neighbouring parts distinct: output 1 with input 23 and output 12 with
    // input 3 would otherwise both read "123".
    return parts.join(QChar(0x1f));
}

// When the layout differs the updaters are skipped, because they serve widgets about to be
// replaced and the rebuild reads all values afresh. builtKey_ stays as it was until rebuild()
// runs.
void SoundPage::changed() {
    if (layoutKey() != builtKey_) return rebuildSoon_.schedule();
    for (const auto& update : updaters_)
        update();
}

// At most one editor is open: pressing the button of the open app closes it, pressing another
// app's button moves the editor there. No signal reports expanded_, so the rebuild is scheduled
// here directly.
void SoundPage::toggleEditor(const QString& key) {
    expanded_ = expanded_ == key ? std::nullopt : std::optional(key);
    rebuildSoon_.schedule(); // the button pressed lives in what is rebuilt
}

// Only from the constructor or a queued call: nothing of the old body is on the stack.
void SoundPage::rebuild() {
    // Deleting the body destroys its child widgets and the connections made from them. The
    // updaters hold raw pointers to those widgets, so they are cleared at once, before changed()
    // could run them.
    delete body_;
    updaters_.clear();
    // Taken before the sections are made: should the state change while they are being built, the
    // next changed() finds a different key and rebuilds.
    builtKey_ = layoutKey();
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("kuvo.sound.body"));
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(M::rowSpacing);
    // With drawEnabled_ the sections are shown even while the module is off. Otherwise an off
    // module gets an empty body.
    const bool shown = feature_.isEnabled() || drawEnabled_;
    if (shown) {
        layout->addWidget(outputSection());
        layout->addWidget(appsSection());
        layout->addWidget(
            new OutputPrioritySection(feature_.priority(), feature_.audio(), feature_.outputDevices()));
        layout->addWidget(equalizerSection());
        layout->addWidget(inputSection());
        layout->addWidget(shortcutsSection());
    }
    // The program list is on screen while the sections are: one watch, kept across rebuilds.
    if (shown && !feature_.mixer().sampleMode() && !listWatch_.held()) {
        // held() stops a rebuild from taking a second watch, and sample mode takes none because
        // its program list is not live.
        listWatch_ = feature_.mixer().watchers().take();
    } else if (!shown) {
        // Reached when the module is switched off: the enabled state is the first part of
        // layoutKey(), so enabledChanged ends in a rebuild and the watch is given back.
        listWatch_.release();
    }
    addSection(body_);
}

// A slider with a percent label, shared by the output, the input and the app rows. `read` is
// called again on each update, so it must fetch the current value and not capture one. A width of
// 0 lets the slider take the free space of its row.
QWidget* SoundPage::volumeControl(int width, float max, std::function<float()> read,
                                  std::function<void(float)> write, const QString& separator) {
    auto* control = new QWidget;
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("kuvo.sound.volume"));
    // Position 1000 means 100 % whatever the maximum is: a max of 1 gives 0 to 1000, a max of 4
    // gives 0 to 4000. A level of 0.62 sits at 620 and is written back as 620 / 1000.
    slider->setRange(0, int(std::lround(double(max) * kPageSteps)));
    if (width > 0) slider->setFixedWidth(width);
    auto* percent = pagePercent(read(), separator);
    line->addWidget(slider, width > 0 ? 0 : 1);
    line->addWidget(percent);
    const auto update = [slider, percent, read, separator] {
        percent->setText(volumePercent(read(), separator));
        // During a drag only the label follows; setting the position as well could pull the handle
        // from under the pointer when a slightly older level is reported.
        if (slider->isSliderDown()) return;
        // Without the blocker, setValue() would emit valueChanged and write the rounded value
        // back: a level of 0.6204 lands on 620 and would be stored as 0.62, though the user
        // touched nothing.
        const QSignalBlocker quiet(slider);
        slider->setValue(int(std::lround(double(read()) * kPageSteps)));
    };
    update();
    updaters_.push_back(update);
    // valueChanged also fires for keyboard and wheel steps, so these reach `write` just as a drag
    // does.
    connect(slider, &QSlider::valueChanged, this,
            [write](int position) { write(float(position) / kPageSteps); });
    return control;
}

QWidget* SoundPage::outputSection() {
    auto* section = new KuvoSection(T("Output"));
    auto* picker = new KuvoPicker(pageDeviceOptions(feature_.outputDevices()),
                                  QVariant::fromValue(feature_.output().value_or(0)));
    picker->setObjectName(QStringLiteral("kuvo.sound.outputPicker"));
    // The picker has no updater. The chosen output is part of layoutKey(), so a default changed
    // elsewhere shows up through a rebuild.
    connect(picker, &KuvoPicker::chosen, this,
            [this](const QVariant& id) { feature_.selectDevice(id.value<std::uint32_t>(), false); });
    section->addRow(
        new SettingRow(T("Device"), T("Speakers, headphones, monitor, Bluetooth headphones…"), picker));
    section->addRow(
        new SettingRow(T("Volume"), std::nullopt,
                       volumeControl(
                           170, 1, [this] { return feature_.outputVolume(); },
                           [this](float v) { feature_.setOutputVolume(v); }, QStringLiteral(" "))));
    // Support is part of layoutKey(), so the row comes and goes when the output changes to a
    // device that differs in this.
    if (feature_.balanceSupported()) {
        auto* control = new QWidget;
        auto* line = new QHBoxLayout(control);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new KuvoLabel(T("L"), M::textSecondary(), KuvoRow::subtitleFont()));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("kuvo.sound.balance"));
        slider->setRange(0, kPageSteps);
        slider->setFixedWidth(140);
        line->addWidget(slider);
        line->addWidget(new KuvoLabel(T("R"), M::textSecondary(), KuvoRow::subtitleFont()));
        auto* centre = new KuvoButtonStyle(T("Centre"), KuvoControlSize::small);
        centre->setObjectName(QStringLiteral("kuvo.sound.centre"));
        // Writes to the feature only; the slider moves to the middle when its updater next runs.
        connect(centre, &QAbstractButton::clicked, this, [this] { feature_.setBalance(0.5f); });
        line->addWidget(centre);
        // The same drag and feedback guards as in volumeControl(). Balance runs from 0 at the left
        // to 1 at the right, so the centre, 0.5, is position 500.
        const auto update = [this, slider] {
            if (slider->isSliderDown()) return;
            const QSignalBlocker quiet(slider);
            slider->setValue(int(std::lround(double(feature_.balance()) * kPageSteps)));
        };
        update();
        updaters_.push_back(update);
        connect(slider, &QSlider::valueChanged, this,
                [this](int v) { feature_.setBalance(float(v) / kPageSteps); });
        section->addRow(new SettingRow(T("Balance"), T("Left – right"), control));
    }
    auto* mute = new SettingToggle(T("Mute the output"), std::nullopt, feature_.outputMuted(),
                                   [this](bool on) { feature_.setOutputMuted(on); });
    mute->setObjectName(QStringLiteral("kuvo.sound.mute"));
    // No blocker is needed here: the feature already holds the value being shown, so a callback
    // from setChecked() would only write the same mute state again.
    updaters_.push_back([this, mute] {
        if (mute->toggle()->isChecked() != feature_.outputMuted())
            mute->toggle()->setChecked(feature_.outputMuted());
    });
    section->addRow(mute);
    return section;
}

QWidget* SoundPage::appsSection() {
    auto* section =
        new KuvoSection(T("Per-app volume"), T("Takes that app's sound through Kuvo Control and plays it at "
                                               "the chosen level; apps at 100% are left "
                                               "alone. Also from the notch's Sound tab."));
    const bool boost = feature_.settings().value(SoundSettings::boost);
    auto* toggle = new SettingToggle(T("Boost above 100%"),
                                     T("Raises an app up to four times its volume, for videos recorded too "
                                       "quietly. A limiter keeps it from crackling."),
                                     boost, [this](bool on) {
                                         // The setting is stored first, so it already reads as off
                                         // when the mixer clamps. Storing it also reaches
                                         // changed(), and the rebuild that follows gives the app
                                         // sliders their new range. That rebuild is queued, so
                                         // this toggle is not deleted inside its own callback.
                                         feature_.settings().setValue(SoundSettings::boost, on);
                                         if (!on) feature_.mixer().clampToNormal();
                                     });
    toggle->setObjectName(QStringLiteral("kuvo.sound.boost"));
    section->addRow(toggle);
    section->addRow(appList());
    return section;
}

// One row per app, with its equalizer directly below while open. The closures keep the app's key,
// not the AudioApp, and look the entry up in mixer.apps() each time, because the mixer can change
// that list while the rows still exist.
QWidget* SoundPage::appList() {
    AppVolumeMixer& mixer = feature_.mixer();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("kuvo.sound.apps"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    const float max = mixer.maximumVolume();
    for (const AudioApp& app : mixer.apps()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("kuvo.sound.app"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // Both branches take up 22 pixels, so the names line up whether or not the theme has the
        // icon.
        if (!app.iconName.isEmpty() && QIcon::hasThemeIcon(app.iconName)) {
            auto* icon = new QLabel;
            icon->setPixmap(QIcon::fromTheme(app.iconName).pixmap(22, 22));
            icon->setFixedSize(22, 22);
            line->addWidget(icon);
        } else {
            line->addWidget(new SymbolView(QStringLiteral("app.fill"), M::textSecondary(), 22));
        }
        auto* name = new KuvoLabel(app.name, app.isPlaying ? M::textPrimary() : M::textSecondary(),
                                   KuvoRow::titleFont());
        name->setFixedWidth(150);
        line->addWidget(name);
        const QString key = app.key;
        // An app that left the list before the queued rebuild has no entry any more and reads as
        // 1.0, which shows 100 %.
        const auto current = [&mixer, key] {
            for (const AudioApp& each : mixer.apps())
                if (each.key == key) return each.volume;
            return 1.0f;
        };
        line->addWidget(volumeControl(
                            0, max, current,
                            [&mixer, key](float v) {
                                // The return leaves the loop right after the call, so it does not
                                // walk on through a list that setVolume() may have altered. For an
                                // app that is gone the write does nothing.
                                for (const AudioApp& each : mixer.apps())
                                    if (each.key == key) return mixer.setVolume(v, each);
                            },
                            QStringLiteral(" ")),
                        1);
        auto* eq = new QToolButton;
        eq->setObjectName(QStringLiteral("kuvo.sound.appEqualizer"));
        eq->setAutoRaise(true);
        eq->setFixedSize(26, 22);
        // The colour is set once per build, which is why hasEQ() and expanded_ are both part of
        // layoutKey().
        const bool lit = mixer.hasEQ(app) || expanded_ == key;
        eq->setIcon(Symbols::icon(QStringLiteral("slider.vertical.3"),
                                  lit ? Brand::accent() : M::textSecondary().resolve(row), 16));
        eq->setToolTip(T("Equalizer just for %@", app.name));
        connect(eq, &QToolButton::clicked, this, [this, key] { toggleEditor(key); });
        line->addWidget(eq);
        layout->addWidget(row);
        if (expanded_ == key) {
            // The first callback takes one moved band, the second a whole set of gains; both find
            // the app by key, as the volume slider does.
            auto* editor = new EqualizerView(
                mixer.eq(app),
                [&mixer, key](int band, double gain) {
                    for (const AudioApp& each : mixer.apps())
                        if (each.key == key) return mixer.setEQ(band, gain, each);
                },
                [&mixer, key](const std::vector<double>& gains) {
                    for (const AudioApp& each : mixer.apps())
                        if (each.key == key) return mixer.setEQ(gains, each);
                },
                true);
            editor->setContentsMargins(32, 0, 0, 0);
            updaters_.push_back([editor, &mixer, key] {
                for (const AudioApp& each : mixer.apps())
                    if (each.key == key) editor->setGains(mixer.eq(each));
            });
            layout->addWidget(editor);
        }
    }
    if (mixer.apps().empty()) {
        auto* empty =
            new KuvoLabel(T("No app is playing right now. When one plays audio it will appear here with "
                            "its own volume."),
                          M::textSecondary(), KuvoRow::subtitleFont());
        empty->setWordWrap(true);
        layout->addWidget(empty);
    }
    // Shown below the rows, or below the empty text, until the mixer clears the error. Its text is
    // part of layoutKey(), so it appears and goes through a rebuild.
    if (const auto& error = mixer.lastError()) {
        auto* warning = new QWidget;
        warning->setObjectName(QStringLiteral("kuvo.sound.error"));
        auto* line = new QHBoxLayout(warning);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const KuvoAdaptiveColor orange{QColor(0xFF, 0x9F, 0x0A), QColor(0xC9, 0x6B, 0x00)};
        line->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), orange, 13));
        auto* text = new KuvoLabel(*error, orange, KuvoRow::subtitleFont());
        text->setWordWrap(true);
        line->addWidget(text, 1);
        layout->addWidget(warning);
    }
    return list;
}

// Edits the one curve that applies to all sound, so its callbacks need no app lookup. The updater
// brings in gains changed elsewhere without rebuilding the editor.
QWidget* SoundPage::equalizerSection() {
    AppVolumeMixer& mixer = feature_.mixer();
    auto* section = new KuvoSection(
        T("Equalizer"),
        T("Ten bands for everything playing on the computer. With any band moved, Kuvo Control takes the "
          "system's "
          "sound through itself so it can filter it; with everything at zero it takes nothing."));
    auto* editor = new EqualizerView(
        mixer.eqGains(), [&mixer](int band, double gain) { mixer.setEQ(band, gain); },
        [&mixer](const std::vector<double>& gains) { mixer.setEQ(gains); }, false);
    updaters_.push_back([editor, &mixer] { editor->setGains(mixer.eqGains()); });
    section->addRow(editor);
    return section;
}

// The counterpart of outputSection(): `true` makes selectDevice() set the input, and the level
// goes through the same volumeControl() with 100 % as its top.
QWidget* SoundPage::inputSection() {
    auto* section = new KuvoSection(T("Input"));
    auto* picker = new KuvoPicker(pageDeviceOptions(feature_.inputDevices()),
                                  QVariant::fromValue(feature_.input().value_or(0)));
    picker->setObjectName(QStringLiteral("kuvo.sound.inputPicker"));
    connect(picker, &KuvoPicker::chosen, this,
            [this](const QVariant& id) { feature_.selectDevice(id.value<std::uint32_t>(), true); });
    section->addRow(new SettingRow(T("Microphone"), T("The one video calls and recordings use."), picker));
    section->addRow(
        new SettingRow(T("Input volume"), std::nullopt,
                       volumeControl(
                           170, 1, [this] { return feature_.inputVolume(); },
                           [this](float v) { feature_.setInputVolume(v); }, QStringLiteral(" "))));
    return section;
}

QWidget* SoundPage::shortcutsSection() {
    auto* section = new KuvoSection(T("Shortcuts"), T("The same as your desktop's sound settings, one click "
                                                      "away and also from Kuvo Control's menu. Balance "
                                                      "only appears if the device supports it."));
    // A binding added to SoundFeature::shortcuts() gets its row here without further change.
    // Shortcuts have neither an updater nor a part in layoutKey(), so showing a newly recorded one
    // is left to the row, which is handed the store.
    for (const ShortcutBinding& binding : SoundFeature::shortcuts())
        section->addRow(new ShortcutSettingRow(binding, shortcuts_));
    return section;
}

} // namespace kuvo
