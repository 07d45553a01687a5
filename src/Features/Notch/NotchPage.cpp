#include "Features/Notch/NotchPage.h"

#include "Features/Media/PlayerDirectory.h"
#include "Features/Notch/Agents/AgentHookInstaller.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/NotchPageStandIns.h"
#include "Features/Notch/TabOrderRow.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/PilwickMood.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/PilwickView.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SymbolView.h"
#include "KuvoKit/Symbols.h"
#include "Support/CountText.h"
#include "Support/Defaults.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;
using Length = NotchPageTimer::Length;

// Lays the widgets out left to right in the order given. Adding them to the layout makes the row
// their parent, so the caller only has to place the row itself.
QWidget* notchPageRow(std::initializer_list<QWidget*> widgets, int spacing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Qt layouts start with margins taken from the style. Without zeroing them, a control wrapped
    // in a row would sit inset compared with one added directly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    return row;
}

// The object name may be empty when the caller sets it afterwards, as the stepper does.
KuvoButtonStyle* notchPageButton(const QString& title, const char* name, bool enabled) {
    auto* button = new KuvoButtonStyle(title, KuvoControlSize::small);
    button->setObjectName(QString::fromUtf8(name));
    button->setEnabled(enabled);
    return button;
}

// A monospaced value label beside a stepper's buttons.
KuvoLabel* notchPageValue(const QString& text, int width) {
    auto* label = new KuvoLabel(text, M::textPrimary(), kuvoFont(12, QFont::Normal, true));
    // A fixed width with right alignment keeps the buttons beside the label from moving when the
    // text gets longer, for instance from "9 min" to "10 min".
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// "−" and "+" around an integer within [low, high], step 1; `label` names the value.
QWidget* notchPageStepper(int value, int low, int high, const QString& label, int width, const char* name,
                          std::function<void(int)> write) {
    // A button is disabled once its end of the range is reached: with a range of 5 to 120 and a
    // value of 5, minus is off and plus stays on.
    auto* minus = notchPageButton(QStringLiteral("\u2212"), "", value > low);
    auto* plus = notchPageButton(QStringLiteral("+"), "", value < high);
    // The three parts share one base name: "kuvo.notch.work" is the value label, and the buttons
    // are "kuvo.notch.work.minus" and "kuvo.notch.work.plus".
    minus->setObjectName(QString::fromUtf8(name) + QStringLiteral(".minus"));
    plus->setObjectName(QString::fromUtf8(name) + QStringLiteral(".plus"));
    // Both handlers hold the value from when the stepper was made, and the label never changes by
    // itself. `write` must therefore lead to a new stepper. At 25, plus writes 26, and only the
    // rebuilt stepper counts on from 26.
    QObject::connect(minus, &QAbstractButton::clicked, minus, [write, value] { write(value - 1); });
    QObject::connect(plus, &QAbstractButton::clicked, plus, [write, value] { write(value + 1); });
    auto* shown = notchPageValue(label, width);
    shown->setObjectName(QString::fromUtf8(name));
    return notchPageRow({shown, minus, plus}, 6);
}

// The notch page's minutes stepper: "%@ min" in a 60-point trailing frame.
QWidget* notchPageMinutes(NotchPageTimer& timer, Length which, int low, int high, const char* name,
                          std::function<void()> changed) {
    const int value = timer.length(which);
    return notchPageStepper(value, low, high, T("%@ min", value), 60, name,
                            [&timer, which, low, high, changed](int v) {
                                // The clamp matters when the stored length lies outside the range.
                                // With 130 stored and a limit of 120, plus is disabled and minus
                                // asks for 129, which is stored as 120. `changed` runs after the
                                // write so that the rebuild reads the new length.
                                timer.setLength(which, std::clamp(v, low, high));
                                changed();
                            });
}

// The black capsule under the mascot's preview.
class NotchPageCapsule : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // A corner radius of half the height turns both ends into half circles, whatever size the
        // layout gives the widget.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// A status symbol in place of a switch.
class NotchPageStatus : public QWidget {
public:
    // The state is fixed for the life of the widget. A change shows because the rebuilt page makes
    // a new one.
    explicit NotchPageStatus(bool on) : on_(on) { setFixedSize(18, 18); }
    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of one on each side leaves a 16 by 16 box inside the 18 by 18 widget, which
        // gives the smoothed edge of the circle room inside the widget's bounds.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (on_) {
            Symbols::paint(painter, box, QStringLiteral("checkmark.circle.fill"), Brand::accent());
        } else {
            // The colour is resolved against this widget at each paint instead of being stored, so
            // a repaint picks up the colour that applies then.
            Symbols::paint(painter, box, QStringLiteral("circle"), M::textSecondary().resolve(this));
        }
    }

private:
    bool on_;
};

} // namespace

NotchPage::NotchPage(NotchFeature& feature, Sources sources, QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::notch, sources.drawEnabled, parent), feature_(feature),
      sources_(std::move(sources)),
      storedTimer_(sources_.timer ? nullptr : std::make_unique<StoredNotchTimer>(sources_.defaults)),
      storedTray_(sources_.tray ? nullptr : std::make_unique<StoredNotchTray>(sources_.defaults)),
      timer_(sources_.timer ? *sources_.timer : *storedTimer_),
      tray_(sources_.tray ? *sources_.tray : *storedTray_),
      player_(sources_.players ? sources_.players->preferred() : std::nullopt),
      presetsText_(timer_.presetsText()) {
    // The first build runs at once, so every member a section reads has to be initialised by now.
    rebuild();
    // Used for changes that arrive as signals, including those made outside this page. The haptic
    // level and the timer lengths have no connection here, so their own handlers ask for the
    // rebuild. With `this` as the context object, the connections end with the page.
    const auto later = [this] { scheduleRebuild(); };
    NotchSettings& settings = feature_.settings();
    connect(&settings, &NotchSettings::switchChanged, this, later);
    connect(&settings, &NotchSettings::tabOrderChanged, this, later);
    connect(&settings, &NotchSettings::enabledTabsChanged, this, later);
    // Both objects are optional. Without them there is nothing to listen to, and mascot() and
    // agents() show default values in disabled controls.
    if (sources_.pilwick) {
        connect(sources_.pilwick, &PilwickSettings::presenceChanged, this, later);
        connect(sources_.pilwick, &PilwickSettings::arrivalChanged, this, later);
    }
    if (sources_.agents) {
        connect(sources_.agents, &AgentMonitor::connectionChanged, this, later);
        connect(sources_.agents, &AgentMonitor::settingsChanged, this, later);
    }
}

NotchPage::~NotchPage() = default;

// One decimal is kept even for whole numbers, so 1 gives "1.0 s" and 0.3 gives "0.3 s".
// QString::number writes a point as the separator in every locale.
QString NotchPage::delayLabel(double seconds) {
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

// Zero is the stored way of saying that no long break comes, so it gets its own word. Other counts
// go through Tn, which gets the number twice: to choose the plural form and to fill in the text.
QString NotchPage::everyLabel(int count) {
    return count == 0 ? T("never") : Tn(count, "%@ pomodoros", count);
}

// The order of this list is the order on the page. Each call makes new widgets from current
// values, so pointers to controls from an earlier build must not be kept across a rebuild.
void NotchPage::rebuild() {
    replaceBody([this](QVBoxLayout& layout) {
        for (QWidget* section :
             {opening(), tabs(), headerButtons(), mascot(), music(), keys(), systemNotices(), notices(),
              tray(), agents(), timer(), headphones(), other()})
            layout.addWidget(section);
    });
}

namespace {

// A switch row bound to one of the notch's stored switches.
SettingToggle* notchPageSwitch(NotchSettings& settings, NotchSwitch which, const QString& title,
                               const QString& help, bool enabled = true) {
    // The row keeps a reference to the settings, which must outlive it. Switching writes through
    // setOn(), and the page listens to switchChanged, which is how rows that depend on this switch
    // get their new enabled state.
    auto* row = new SettingToggle(title, help, settings.isOn(which),
                                  [&settings, which](bool on) { settings.setOn(which, on); });
    // The name is derived from the key under which the switch is stored, so renaming the key also
    // renames the control.
    row->toggle()->setObjectName(QStringLiteral("kuvo.") +
                                 QString::fromUtf8(NotchSettings::setting(which).key));
    // Only the control is disabled. The stored value is left alone and still shows, so it applies
    // again when the row is enabled.
    row->toggle()->setEnabled(enabled);
    return row;
}

} // namespace

QWidget* NotchPage::opening() {
    auto* section = new KuvoSection(T("Opening"));
    Defaults& defaults = sources_.defaults;
    // The delay is stored in seconds, while QSlider holds integers, so the slider counts tenths: 1
    // to 10 stand for 0.1 to 1.0 s.
    const double delay = NotchSettings::hoverDelay(defaults);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("kuvo.notch.hoverDelay"));
    slider->setRange(1, 10);
    slider->setPageStep(1);
    slider->setFixedWidth(140);
    // A stored 0.25 becomes 2.5, rounds to 3 and shows as 0.3 s; a stored 2.0 becomes 20 and is
    // limited to 10. The value is set before the handler is connected, so opening the page never
    // writes the rounded figure back.
    slider->setValue(std::clamp(static_cast<int>(std::lround(delay * 10)), 1, 10));
    // The text comes from the slider's value, not the stored delay, so the two agree even when the
    // stored delay was rounded or limited.
    auto* label = new KuvoLabel(delayLabel(slider->value() / 10.0), M::textSecondary(),
                                kuvoFont(12, QFont::Normal, true));
    label->setObjectName(QStringLiteral("kuvo.notch.hoverDelayLabel"));
    label->setFixedWidth(36);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A slider reports each step while it is dragged, so each one is stored as it passes. The
    // label is changed in place: a rebuild here would replace the slider under the user's hand.
    connect(slider, &QSlider::valueChanged, this, [&defaults, label](int tenths) {
        defaults.setValue(NotchSettings::hoverDelaySetting, tenths / 10.0);
        label->setText(delayLabel(tenths / 10.0));
    });
    section->addRow(new SettingRow(T("Delay before opening"),
                                   T("How long the mouse must hover (the animation adds ~0.1 s)."),
                                   notchPageRow({slider, label}, 10)));

    // Where nothing can be felt the controls are not offered, and the stored level stays as it is.
    if (feature_.canTick()) addHaptics(*section);
    section->addRow(
        notchPageSwitch(feature_.settings(), NotchSwitch::elastic, T("Elastic animation"),
                        T("The notch stretches for an instant and settles when it opens and when a "
                          "notice arrives. Turns itself off with “Reduce motion”.")));
    return section;
}

// Adds one or two rows to the section it is given. The stored level is 0 for off, 1 for minimal
// and 2 for soft, so a single setting serves both the switch and the picker.
void NotchPage::addHaptics(KuvoSection& section) {
    Defaults& defaults = sources_.defaults;
    const qint64 haptic = NotchSettings::haptic(defaults);
    auto* tick = new SettingToggle(T("Haptic on open"), T("A tap on the trackpad when it expands."),
                                   haptic != 0, [this, &defaults](bool on) {
                                       // Back on is always "Minimal".
                                       defaults.setValue(NotchSettings::hapticSetting, qint64{on ? 1 : 0});
                                       // The intensity row exists only while the level isn't 0, so
                                       // the switch needs a rebuild to make it appear or go.
                                       scheduleRebuild();
                                   });
    tick->toggle()->setObjectName(QStringLiteral("kuvo.notch.haptic"));
    section.addRow(tick);
    if (haptic != 0) {
        // Levels other than 0 and 2 show as "Minimal": a stored 5 selects entry 1. The stored
        // number stays as it is until the user picks an entry.
        auto* intensity =
            new KuvoPicker({{1, T("Minimal")}, {2, T("Soft")}}, static_cast<int>(haptic == 2 ? 2 : 1));
        intensity->setObjectName(QStringLiteral("kuvo.notch.intensity"));
        intensity->setFixedWidth(150);
        connect(intensity, &KuvoPicker::chosen, this, [&defaults](const QVariant& value) {
            defaults.setValue(NotchSettings::hapticSetting, qint64{value.toInt()});
        });
        section.addRow(new SettingRow(T("Intensity"), std::nullopt, intensity));
    }
}

QWidget* NotchPage::tabs() {
    auto* section = new KuvoSection(
        T("Tabs"), T("Drag the icons to change their order in the notch.") + QLatin1Char('\n') +
                       T("Switch off what you don't use: its icon disappears from "
                         "the notch at once. Performance always sits on the right."));
    NotchSettings& settings = feature_.settings();
    // The rows follow the stored order, and a change of order comes back as tabOrderChanged, which
    // rebuilds them in their new places.
    for (const NotchTab tab : settings.tabOrder())
        section->addRow(new TabOrderRow(tab, settings));
    // A mark instead of a switch, because this page only reports the tab's state. It follows
    // changes made elsewhere through enabledTabsChanged.
    auto* status = new NotchPageStatus(settings.enabledTabs().contains(NotchTab::performance));
    status->setObjectName(QStringLiteral("kuvo.notch.performanceStatus"));
    section->addRow(new SettingRow(
        T("Performance"), T("Set in Settings › Performance: in the notch, in the tray or nowhere."), status));
    return section;
}

// No row here depends on another, so all three stay enabled whatever the settings hold.
QWidget* NotchPage::headerButtons() {
    auto* section = new KuvoSection(T("Header buttons"));
    NotchSettings& settings = feature_.settings();
    section->addRow(notchPageSwitch(settings, NotchSwitch::showCoffeeButton, T("Keep awake (coffee)"),
                                    T("Turns keep-awake on or off with one click.")));
    section->addRow(notchPageSwitch(settings, NotchSwitch::showSettingsButton,
                                    T("Kuvo Control settings (gear)"), T("Opens this window.")));
    section->addRow(
        notchPageSwitch(settings, NotchSwitch::showBattery, T("Battery"), T("Percentage and state.")));
    return section;
}

QWidget* NotchPage::mascot() {
    auto* section = new KuvoSection(T("Pilwick"),
                                    T("With “Reduce motion” on, he stays still and only changes his face."));
    PilwickSettings* pilwick = sources_.pilwick;
    // Without the settings object the section still needs something to show, so it takes
    // `withSessions`; the picker below is then disabled.
    const PilwickPresence presence = pilwick ? pilwick->presence() : PilwickPresence::withSessions;
    const bool off = presence == PilwickPresence::off;

    // The figure on a black capsule, idle and faded while he is off.
    auto* capsule = new NotchPageCapsule;
    capsule->setObjectName(QStringLiteral("kuvo.notch.pilwickPreview"));
    auto* figure =
        new PilwickView(off ? PilwickMood::idle : PilwickMood::happy, PilwickView::Options{.size = 16});
    auto* capsuleLayout = new QHBoxLayout(capsule);
    capsuleLayout->setContentsMargins(6, 3, 6, 3);
    capsuleLayout->addWidget(figure);
    if (off) {
        // The effect is set on the figure alone, so the capsule behind it stays fully black while
        // the figure drops to 35% opacity.
        auto* fade = new QGraphicsOpacityEffect(capsule);
        fade->setOpacity(0.35);
        figure->setGraphicsEffect(fade);
    }
    // The raw values serve as the picker's entries, so a choice can be turned back into the enum
    // by presenceFromRaw().
    std::vector<KuvoPickerOption> places;
    for (const PilwickPresence p : {PilwickPresence::always, PilwickPresence::withSessions,
                                    PilwickPresence::notices, PilwickPresence::off})
        places.push_back({PilwickSettings::rawValue(p), T(PilwickSettings::title(p))});
    auto* where = new KuvoPicker(places, PilwickSettings::rawValue(presence));
    where->setObjectName(QStringLiteral("kuvo.notch.presence"));
    where->setEnabled(pilwick != nullptr);
    // A value that matches no presence is ignored. A valid one comes back as presenceChanged, and
    // the rebuild then updates the preview above as well as the arrival row below, which depends
    // on whether he is off.
    connect(where, &KuvoPicker::chosen, this, [pilwick](const QVariant& value) {
        if (const auto chosen = PilwickSettings::presenceFromRaw(value.toString()); chosen && pilwick)
            pilwick->setPresence(*chosen);
    });
    section->addRow(new SettingRow(T("Where he lives"),
                                   T("Beside the notch, he shows how your Claude Code sessions are doing. In "
                                     "notices, he reacts to music, volume, the network, the battery, the "
                                     "calendar and the agents."),
                                   notchPageRow({capsule, where}, 10)));

    std::vector<KuvoPickerOption> arrivals;
    for (const PilwickArrival a :
         {PilwickArrival::everySession, PilwickArrival::firstOfDay, PilwickArrival::never})
        arrivals.push_back({PilwickSettings::rawValue(a), T(PilwickSettings::title(a))});
    // The fallback is used only when there is no settings object, in which case the whole row is
    // disabled further down.
    auto* arrival = new KuvoPicker(
        arrivals, PilwickSettings::rawValue(pilwick ? pilwick->arrival() : PilwickArrival::firstOfDay));
    arrival->setObjectName(QStringLiteral("kuvo.notch.arrival"));
    connect(arrival, &KuvoPicker::chosen, this, [pilwick](const QVariant& value) {
        if (const auto chosen = PilwickSettings::arrivalFromRaw(value.toString()); chosen && pilwick)
            pilwick->setArrival(*chosen);
    });
    auto* preview = notchPageButton(T("Preview"), "kuvo.notch.arrivalPreview", bool(sources_.previewArrival));
    // The check is repeated on the click because calling an empty std::function throws.
    connect(preview, &QAbstractButton::clicked, this, [this] {
        if (sources_.previewArrival) sources_.previewArrival();
    });
    auto* row =
        new SettingRow(T("Flying arrival"),
                       T("When a new Claude Code session starts, he leaves the notch, does a loop and "
                         "lands."),
                       notchPageRow({arrival, preview}, 8));
    // Disabling the row also disables the picker and the preview button inside it. When the row is
    // enabled, the button still stays off if there is no preview function, since that was set on
    // the button itself.
    row->setEnabled(!off && pilwick != nullptr);
    section->addRow(row);
    return section;
}

QWidget* NotchPage::music() {
    auto* section = new KuvoSection(T("Music"));
    // The first entry stands for no preferred app. The others come from the player directory, so
    // without one it is the only choice.
    std::vector<KuvoPickerOption> options{{QString(), T("Not set")}};
    if (sources_.players)
        for (const MusicPlayer player : sources_.players->installed())
            options.push_back({MusicPlayers::rawValue(player), sources_.players->displayName(player)});
    auto* picker = new KuvoPicker(options, player_ ? MusicPlayers::rawValue(*player_) : QString());
    picker->setObjectName(QStringLiteral("kuvo.notch.musicApp"));
    connect(picker, &KuvoPicker::chosen, this, [this](const QVariant& value) {
        // The member is updated first because the picker is filled from it on each rebuild, so a
        // later rebuild still shows this choice.
        player_ = MusicPlayers::fromRawValue(value.toString());
        // The directory takes the choice when there is one, including an empty choice. Otherwise
        // the defaults are written directly, and clearing the choice removes the key instead of
        // storing a value for "none".
        if (sources_.players)
            sources_.players->setPreferred(player_);
        else if (player_)
            sources_.defaults.set(QString::fromLatin1(MusicPlayers::preferredKey),
                                  MusicPlayers::rawValue(*player_).toStdString());
        else
            sources_.defaults.remove(QString::fromLatin1(MusicPlayers::preferredKey));
    });
    section->addRow(new SettingRow(
        T("Music app"), T("The one the notch controls and can launch to play even if it's closed."), picker));
    section->addRow(notchPageSwitch(feature_.settings(), NotchSwitch::sneakPeek,
                                    T("Sneak peek on track change"),
                                    T("Title and artist under the notch for a few seconds.")));
    return section;
}

QWidget* NotchPage::keys() {
    auto* section = new KuvoSection(T("Volume and brightness"),
                                    T("With the notch open or hidden (full screen), the keys still change "
                                      "the level, without the notice. On a screen without a backlight, or "
                                      "when another program already took the keys, they stay with the "
                                      "desktop."));
    NotchSettings& settings = feature_.settings();
    // Read once because two rows depend on it: the sound switch is enabled only while this is on,
    // and the permission row appears only while it is on and access hasn't been granted. Changing
    // the switch rebuilds the page, which brings both up to date.
    const bool hud = settings.isOn(NotchSwitch::hudEnabled);
    section->addRow(notchPageSwitch(settings, NotchSwitch::hudEnabled,
                                    T("Volume and brightness in the notch"),
                                    T("The volume and brightness keys show in the notch instead of the "
                                      "desktop's own. Shift+Alt makes fine steps.")));
    section->addRow(notchPageSwitch(settings, NotchSwitch::hudFeedbackSound,
                                    T("Sound when releasing the volume key"),
                                    T("The desktop's volume sound, if input feedback sounds are on in its "
                                      "settings."),
                                    hud));
    if (hud && !sources_.accessibilityGranted)
        section->addRow(new PermissionRow(PermissionRow::Kind::accessibility, sources_.grantAccessibility));
    return section;
}

QWidget* NotchPage::systemNotices() {
    auto* section = new KuvoSection(T("System notices"),
                                    T("No extra permissions. They stay quiet for a few seconds after the "
                                      "computer wakes, while the network comes back."));
    NotchSettings& settings = feature_.settings();
    section->addRow(notchPageSwitch(settings, NotchSwitch::alertNetwork, T("Network"),
                                    T("Wi-Fi connected, wired network or no network.")));
    // "VPN" and "Bluetooth" are passed without T(), so these two titles read the same in every
    // language while their help texts are translated.
    section->addRow(notchPageSwitch(settings, NotchSwitch::alertVPN, QStringLiteral("VPN"),
                                    T("When a VPN turns on or off.")));
    section->addRow(notchPageSwitch(settings, NotchSwitch::alertBluetooth, QStringLiteral("Bluetooth"),
                                    T("Keyboard, mouse, trackpad or controller connecting or disconnecting. "
                                      "Headphones have their own card.")));
    section->addRow(notchPageSwitch(settings, NotchSwitch::alertPower, T("Battery"),
                                    T("When you unplug, low battery (20% and 10%) and fully charged.")));
    return section;
}

QWidget* NotchPage::notices() {
    auto* section = new KuvoSection(T("Notices"), T("With the notch open or hidden (full screen), the notice "
                                                    "appears at the bottom."));
    Defaults& defaults = sources_.defaults;
    // An absent setting counts as 0, which places notices at the bottom of the screen.
    const qint64 style = defaults.integer(QString::fromLatin1(Toast::styleKey)).value_or(0);
    auto* where = new KuvoPicker({{0, T("Bottom of the screen")}, {1, T("Expanding the notch")}},
                                 static_cast<int>(style));
    where->setObjectName(QStringLiteral("kuvo.notch.toastStyle"));
    // No rebuild is asked for, since no other row on the page depends on this style.
    connect(where, &KuvoPicker::chosen, this, [&defaults](const QVariant& value) {
        defaults.set(QString::fromLatin1(Toast::styleKey), value.toInt());
    });
    section->addRow(
        new SettingRow(T("Where notices appear"), T("“Text copied”, “Microphone muted”, the timer…"), where));
    NotchSettings& settings = feature_.settings();
    section->addRow(notchPageSwitch(settings, NotchSwitch::chargerPeek,
                                    T("Notice when you plug in the charger"),
                                    T("The charger's watts and the charge level, for a few seconds under the "
                                      "notch.")));
    // The reminder leads to the Calendar tab, so its switch is enabled only while that tab is.
    // Turning the tab on or off sends enabledTabsChanged, and the rebuild updates this row.
    section->addRow(
        notchPageSwitch(settings, NotchSwitch::calendarReminder, T("Notice before each event"),
                        T("5 minutes before, the name under the notch; open it for the Calendar tab "
                          "with the Join button. Events come from Kuvo Agenda."),
                        settings.enabledTabs().contains(NotchTab::calendar)));
    auto* show = notchPageButton(T("Show a notice"), "kuvo.notch.showNotice", true);
    // The guarded pointer becomes null if the toast object is destroyed before the page, and the
    // click then does nothing.
    connect(show, &QAbstractButton::clicked, this, [toast = QPointer<Toast>(sources_.toast)] {
        // Posted, so it shows where "toast.style" says once the click is over.
        if (toast) toast->post(T(showNoticeText), QStringLiteral("hand.wave.fill"), 2.5);
    });
    section->addRow(new SettingRow(T("Try it"), std::nullopt, show));
    return section;
}

QWidget* NotchPage::tray() {
    auto* section =
        new KuvoSection(T("Tray"), T("One click on a file shows it in a preview; two clicks open it. "
                                     "The tray is the same on every display and survives a restart."));
    // Each entry's value is the number of days itself, so no conversion is needed when it is
    // stored; 0 means there is no time limit.
    auto* retention =
        new KuvoPicker({{0, T("Until you empty it")}, {1, T("1 day")}, {3, T("3 days")}, {7, T("1 week")}},
                       tray_.retentionDays());
    retention->setObjectName(QStringLiteral("kuvo.notch.retention"));
    connect(retention, &KuvoPicker::chosen, this,
            [this](const QVariant& value) { tray_.setRetentionDays(value.toInt()); });
    section->addRow(
        new SettingRow(T("Files stay"),
                       T("Then they leave the tray by themselves (the file isn't deleted: the tray "
                         "only remembers where it is)."),
                       retention));
    section->addRow(notchPageSwitch(feature_.settings(), NotchSwitch::openTrayOnDrag,
                                    T("Open when dragging a file"),
                                    T("Bring a file towards the notch and the tray opens by itself, without "
                                      "waiting.")));
    return section;
}

QWidget* NotchPage::agents() {
    auto* section =
        new KuvoSection(T("AI agents"), T("Everything stays on this computer: the hook writes to a folder of "
                                          "yours and Kuvo Control reads it. If "
                                          "Kuvo Control is closed, Claude Code carries on as usual. Copies "
                                          "of settings.json are kept beside it: "
                                          "the one from before the first time and the last three."));
    AgentMonitor* monitor = sources_.agents;
    // Having no monitor counts as not connected, so the section then offers "Connect" on a
    // disabled button.
    const bool connected = monitor && monitor->isConnected();
    // Holds a message when the executable's location is a problem for the hook. It stays empty
    // when there is no problem, no monitor or no known path.
    std::optional<QString> location;
    if (monitor && monitor->executablePath)
        location = AgentHookInstaller::locationProblem(*monitor->executablePath);
    // The button needs a monitor that isn't in the middle of an edit. A location problem blocks
    // connecting but not disconnecting, so a hook that is already in place can still be removed
    // from a bad location.
    auto* button = notchPageButton(connected ? T("Disconnect") : T("Connect"), "kuvo.notch.agentsConnect",
                                   monitor && (connected || !location) && !monitor->isEditing());
    // The click acts on the state shown when the button was made, so the action always matches its
    // title. A change of connection rebuilds the page with the opposite button. The guarded
    // pointer covers a monitor that is destroyed first.
    connect(button, &QAbstractButton::clicked, this, [monitor = QPointer<AgentMonitor>(monitor), connected] {
        if (!monitor) return;
        if (connected)
            monitor->disconnect();
        else
            monitor->connect();
    });
    section->addRow(new SettingRow(QStringLiteral("Claude Code"),
                                   connected
                                       ? T("Connected: sessions show in the notch's Agents tab.")
                                       : T("Not connected. Connecting adds Kuvo Control to the hooks in "
                                           "~/.claude/settings.json."),
                                   button));
    // At most one message is shown. A location problem comes first, in orange, but only while not
    // connected; in the remaining cases the monitor's last error shows in red. While connected, a
    // location problem is therefore left out and an error can still appear.
    std::optional<std::pair<QString, QColor>> status;
    if (!connected && location)
        status.emplace(*location, PilwickMoods::systemOrange());
    else if (monitor && monitor->lastError())
        status.emplace(*monitor->lastError(), PilwickMoods::systemRed());
    if (status) {
        // The same colour fills both halves of the adaptive colour, so the line looks the same
        // whichever half is used.
        auto* line =
            new KuvoLabel(status->first, KuvoAdaptiveColor{status->second, status->second}, kuvoFont(11));
        line->setObjectName(QStringLiteral("kuvo.notch.agentsStatus"));
        line->setWrapping(true);
        section->addRow(line);
    }
    // Makes one switch from a setter passed as a member pointer. The outer lambda may capture by
    // reference because it runs only inside this method; the inner one outlives the method and so
    // copies a guarded pointer and the setter.
    const auto agentSwitch = [&](const char* name, const QString& title, const QString& help, bool on,
                                 void (AgentMonitor::*set)(bool)) {
        auto* row =
            new SettingToggle(title, help, on, [monitor = QPointer<AgentMonitor>(monitor), set](bool v) {
                // `->*` is applied to the raw pointer from data(), since QPointer doesn't provide
                // that operator.
                if (monitor) (monitor.data()->*set)(v);
            });
        row->toggle()->setObjectName(QString::fromUtf8(name));
        row->toggle()->setEnabled(monitor != nullptr);
        section->addRow(row);
    };
    // Without a monitor these three switches show as on but can't be used. With one, each shows
    // the monitor's own value, and settingsChanged rebuilds the page when that changes.
    agentSwitch(
        "kuvo.notch.approvals", T("Approve permissions from the notch"),
        T("When Claude asks for permission, the question goes to the notch with Allow, Deny or “In the "
          "terminal”. With no answer in 9 minutes, it goes back to the terminal."),
        !monitor || monitor->approvals(), &AgentMonitor::setApprovals);
    agentSwitch("kuvo.notch.notifyPermission", T("Notice on permission request"),
                T("The tool and the project under the notch; open it for the buttons."),
                !monitor || monitor->notifyPermission(), &AgentMonitor::setNotifyPermission);
    agentSwitch("kuvo.notch.notifyDone", T("Notice when done"),
                T("Doesn't notify if you're already looking at that session's terminal."),
                !monitor || monitor->notifyDone(), &AgentMonitor::setNotifyDone);
    return section;
}

QWidget* NotchPage::timer() {
    auto* section =
        new KuvoSection(T("Timer and Pomodoro"), T("Press Return in the quick times to save them."));
    // The steppers keep copies of this callback, so it holds a guarded pointer to the page. It is
    // needed after each write because the steppers show and count from the value they were built
    // with.
    const auto changed = [self = QPointer<NotchPage>(this)] {
        if (self) self->scheduleRebuild();
    };
    // The numbers are the lowest and highest minutes allowed. Each length has its own range: work
    // 5 to 120, break 1 to 60, long break 5 to 90.
    section->addRow(new SettingRow(
        T("Work"), std::nullopt, notchPageMinutes(timer_, Length::work, 5, 120, "kuvo.notch.work", changed)));
    section->addRow(new SettingRow(
        T("Break"), std::nullopt, notchPageMinutes(timer_, Length::rest, 1, 60, "kuvo.notch.rest", changed)));
    section->addRow(
        new SettingRow(T("Long break"), std::nullopt,
                       notchPageMinutes(timer_, Length::longRest, 5, 90, "kuvo.notch.longRest", changed)));
    const int every = timer_.length(Length::longEvery);
    // Built with the plain stepper instead of the minutes one, because this value is a count and
    // its label comes from everyLabel(). At 1, minus writes 0 and the rebuilt label reads "never".
    section->addRow(new SettingRow(
        T("Long break every"), T("Pomodoros in a row before a long break (0 = never)."),
        notchPageStepper(every, 0, 10, everyLabel(every), 96, "kuvo.notch.longEvery", [this, changed](int v) {
            timer_.setLength(Length::longEvery, std::clamp(v, 0, 10));
            changed();
        })));
    // Filled from the member instead of the timer, so text that is typed but not yet saved
    // survives a rebuild caused by another control.
    auto* field = new QLineEdit(presetsText_);
    field->setObjectName(QStringLiteral("kuvo.notch.presets"));
    field->setPlaceholderText(QStringLiteral("5, 10, 25, 45, 60"));
    field->setFixedWidth(170);
    // textEdited is sent only for the user's own edits, so the setText() call below doesn't come
    // back through here.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { presetsText_ = text; });
    // Saving happens only on Return. The text is then read back from the timer, so the field and
    // the member show what the timer holds now, which may differ from what was typed.
    connect(field, &QLineEdit::returnPressed, this, [this, field] {
        timer_.setPresetsText(field->text());
        presetsText_ = timer_.presetsText();
        field->setText(presetsText_);
    });
    section->addRow(new SettingRow(
        T("Quick times"), T("The notch buttons, in minutes, separated by commas (up to 6)."), field));
    return section;
}

QWidget* NotchPage::headphones() {
    auto* section = new KuvoSection(
        T("Headphones"), T("No extra permissions: the app hears about Bluetooth headphones as soon as "
                           "they connect and reads their battery from the system."));
    NotchSettings& settings = feature_.settings();
    section->addRow(
        notchPageSwitch(settings, NotchSwitch::headphonesCard, T("Animation when AirPods or Beats connect"),
                        T("The notch expands for a moment with the model and its battery level, and folds "
                          "away by itself.")));
    // The row is left out altogether where the desktop's notice can't be closed. Where it is
    // present, it is enabled only while the card is on, and switchChanged keeps that in step.
    if (feature_.canCloseSystemBanner())
        section->addRow(
            notchPageSwitch(settings, NotchSwitch::hideSystemBanner, T("Hide the desktop's notice"),
                            T("Closes the desktop's own “connected” notice as soon as it appears. "
                              "Experimental."),
                            settings.isOn(NotchSwitch::headphonesCard)));
    auto* tryIt = notchPageButton(T("Try it"), "kuvo.notch.previewHeadphones", true);
    // The call goes to the feature, not to a setting, so trying the card stores nothing from this
    // page and works whether or not the card's switch is on.
    connect(tryIt, &QAbstractButton::clicked, this, [this] { feature_.previewHeadphones(); });
    section->addRow(new SettingRow(T("Preview"), T("Shows the card with sample headphones."), tryIt));
    return section;
}

QWidget* NotchPage::other() {
    auto* section = new KuvoSection(T("Other"));
    NotchSettings& settings = feature_.settings();
    section->addRow(notchPageSwitch(settings, NotchSwitch::hideInFullscreen, T("Hide in full-screen apps"),
                                    T("Video, games, presentations… the notch stays out of the way.")));
    section->addRow(notchPageSwitch(settings, NotchSwitch::showWithoutNotch,
                                    T("Show the island on the chosen screens"),
                                    T("No screen has a notch here: a small black island at the top centre "
                                      "stands in for it. Off, the notch does not show.")));
    // Showing the notch on all displays depends on the island being shown, so this switch is
    // disabled while the one above is off. Its stored choice is kept and applies again once the
    // island is back on.
    section->addRow(
        notchPageSwitch(settings, NotchSwitch::allDisplays, T("On every display"),
                        T("A notch on every connected display. Alerts show on the display where the "
                          "pointer is."),
                        settings.isOn(NotchSwitch::showWithoutNotch)));
    return section;
}

} // namespace kuvo
