/*
 * Shows the keep-awake settings as sections built anew from the feature's present state. Controls
 * write straight to the feature through its setters, activate() or deactivate(), and its signals
 * come back to schedule a rebuild of the page. What the page keeps for itself is the time picked
 * for a session with a set end, which survives rebuilds in untilTime_. turnOnUntil() converts that
 * time into seconds, the form in which the feature takes a timed session.
 */
#include "Features/KeepAwake/KeepAwakePage.h"

#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/KeepAwake/KeepAwakeMenu.h"
#include "Features/KeepAwake/KeepAwakeTimeField.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SymbolView.h"
#include "Platform/Clock.h"
#include "Support/Text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;
using SystemTime = std::chrono::system_clock::time_point;

const KuvoAdaptiveColor kOrange{QColor(0xFF, 0x9F, 0x0A), QColor(0xFF, 0x95, 0x00)};
const KuvoAdaptiveColor kYellow{QColor(0xFF, 0xD6, 0x0A), QColor(0xFF, 0xCC, 0x00)};

struct Duration {
    const char* title;
    // Left empty for a session without limit, as activate() expects it.
    std::optional<double> seconds;
};

QDateTime toDateTime(SystemTime time) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

QWidget* buttonRow(int spacing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return row;
}

KuvoButtonStyle* smallButton(const QString& title) {
    return new KuvoButtonStyle(title, KuvoControlSize::small);
}

} // namespace

// untilTime_ is filled through now(), which reads clock_, so the class has to declare clock_
// before untilTime_. The time first proposed is one hour after the page is made.
KeepAwakePage::KeepAwakePage(KeepAwakeFeature& feature, bool drawEnabled, QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::keepAwake, drawEnabled, parent), feature_(feature),
      clock_(feature.clock()), untilTime_(now().addSecs(3600)) {
    rebuild();
    for (auto signal : {&KeepAwakeFeature::deadlineChanged, &KeepAwakeFeature::lastEndingChanged,
                        &KeepAwakeFeature::settingsChanged})
        connect(&feature_, signal, this, &KeepAwakePage::scheduleRebuild);
    connect(&feature_, &KeepAwakeFeature::activeChanged, this, &KeepAwakePage::scheduleRebuild);
}

QDateTime KeepAwakePage::untilDate(const QDateTime& chosen, const QDateTime& now) {
    // A time equal to now also moves on a day. At 15:00, a chosen 14:30 of the same day becomes
    // 14:30 tomorrow, 23.5 hours away on an ordinary day, while 15:30 is used as it is.
    if (chosen > now) return chosen;
    // A calendar day is added in local time rather than 24 hours, so the clock time stays the same
    // across a daylight saving change.
    const QDateTime next = chosen.toLocalTime().addDays(1);
    // If tomorrow's time is invalid the past one comes back, and turnOnUntil() then gets no
    // positive number of seconds and starts nothing.
    return next.isValid() ? next : chosen;
}

QString KeepAwakePage::endingDateText(const QDateTime& at, const QLocale& locale) {
    // Qt has no abbreviated date style: the long one loses its weekday and spells the month short.
    QString date = locale.dateFormat(QLocale::LongFormat);
    // Takes the weekday with the separators around it: dddd, MMMM d, yyyy becomes MMMM d, yyyy,
    // and a weekday at the end loses the comma before it. The trailing part stops at a quote, so a
    // quoted word after the weekday keeps both its quote marks and stays literal text.
    date.remove(QRegularExpression(QStringLiteral("[,\\s]*d{4}[^dMy']*")));
    date.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Some locales may carry seconds even in the short format; h:mm:ss AP is cut to h:mm AP.
    time.remove(QRegularExpression(QStringLiteral("[:.]ss")));
    // Date and time are printed in the zone the value carries, so the caller converts to local
    // time first.
    return locale.toString(at.date(), date.trimmed()) + QStringLiteral(", ") +
           locale.toString(at.time(), time);
}

void KeepAwakePage::setUntilTime(const QDateTime& time) {
    // Sets the value only; a picker already on the page keeps its time until the next rebuild.
    untilTime_ = time;
}

void KeepAwakePage::turnOnUntil() {
    // Read once, so the choice of day and the distance are measured from the same instant. At
    // 14:20:30 a chosen 15:00 gives 2370 seconds.
    const QDateTime current = now();
    const double seconds = static_cast<double>(current.msecsTo(untilDate(untilTime_, current))) / 1000.0;
    if (seconds > shortestUntil) feature_.activate(seconds);
}

QDateTime KeepAwakePage::now() const {
    return toDateTime(clock_.now());
}

void KeepAwakePage::rebuild() {
    replaceBody([this](QVBoxLayout& layout) {
        if (QWidget* section = notice()) layout.addWidget(section);
        layout.addWidget(session());
        layout.addWidget(options());
        layout.addWidget(automatic());
    });
}

QWidget* KeepAwakePage::notice() {
    const auto& ending = feature_.lastEnding();
    // deactivate() records no manual ending, but a record can also come from the stored settings,
    // so the reason is checked here too.
    if (!ending || ending->reason == KeepAwakeEndReason::manual) return nullptr;
    auto* section = new KuvoSection;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    // Centred on the first line of text, which is as near to its baseline as a drawing gets.
    const QFont titleFont = kuvoFont(12, QFont::Medium);
    const int symbolSize = 14;
    auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), kOrange, symbolSize);
    symbol->setFixedSize(symbolSize, symbolSize);
    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, std::max(0, (QFontMetrics(titleFont).height() - symbolSize) / 2), 0,
                                     0);
    symbolColumn->addWidget(symbol);
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        new KuvoLabel(T("Your last session didn't stop on your say-so"), M::textPrimary(), titleFont));
    auto* explanation = new KuvoLabel(ending->explanation(), M::textSecondary(), KuvoRow::subtitleFont());
    explanation->setWrapping(true);
    texts->addWidget(explanation);
    texts->addWidget(new KuvoLabel(endingDateText(toDateTime(ending->at).toLocalTime(), QLocale()),
                                   M::textTertiary(), kuvoFont(10)));
    row->addLayout(texts, 1);
    row->addSpacing(8);
    auto* gotIt = smallButton(T("Got it"));
    // Clearing raises lastEndingChanged, and the rebuild that follows leaves the notice out.
    connect(gotIt, &QAbstractButton::clicked, this, [this] { feature_.clearEnding(); });
    row->addWidget(gotIt, 0, Qt::AlignVCenter);
    section->addRow(content);
    return section;
}

QWidget* KeepAwakePage::session() {
    auto* section = new KuvoSection(T("Session"));
    // A running session takes the place of the start controls, so on this page it has to end
    // before another can be started.
    if (feature_.isActive()) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new SymbolView(QStringLiteral("bolt.fill"), kYellow, 15), 0, Qt::AlignVCenter);
        row->addWidget(new KuvoLabel(KeepAwakeMenu::statusText(feature_.deadline(), clock_.now()),
                                     M::textPrimary(), KuvoRow::titleFont()),
                       0, Qt::AlignVCenter);
        row->addStretch(1);
        auto* off = smallButton(T("Turn off"));
        connect(off, &QAbstractButton::clicked, this,
                [this] { feature_.deactivate(KeepAwakeEndReason::manual); });
        row->addWidget(off, 0, Qt::AlignVCenter);
        section->addRow(content);
        return section;
    }

    static const Duration durations[] = {{"No limit", std::nullopt},
                                         {"15 min", 900},
                                         {"30 min", 1800},
                                         {"1 h", 3600},
                                         {"2 h", 7200},
                                         {"4 h", 14400},
                                         {"8 h", 28800}};
    QWidget* starts = buttonRow(6);
    for (const Duration& duration : durations) {
        auto* button = smallButton(T(duration.title));
        const auto seconds = duration.seconds;
        connect(button, &QAbstractButton::clicked, this, [this, seconds] { feature_.activate(seconds); });
        starts->layout()->addWidget(button);
    }
    section->addRow(new SettingRow(T("Start"), T("Indefinitely or with a timer."), starts));

    QWidget* until = buttonRow(8);
    // Filled from untilTime_, so a rebuild caused by another setting keeps the time the user
    // picked.
    auto* picker = new KeepAwakeTimeField(untilTime_.toLocalTime().time());
    picker->setAccessibleName(T("Until a specific time"));
    connect(picker, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QDateTime local = untilTime_.toLocalTime();
        untilTime_ = QDateTime(local.date(), time);
    });
    until->layout()->addWidget(picker);
    auto* turnOn = smallButton(T("Turn on"));
    connect(turnOn, &QAbstractButton::clicked, this, &KeepAwakePage::turnOnUntil);
    until->layout()->addWidget(turnOn);
    section->addRow(new SettingRow(T("Until a specific time"), std::nullopt, until));
    return section;
}

QWidget* KeepAwakePage::options() {
    auto* section = new KuvoSection(T("Options"));
    // There is no save step: each toggle calls its setter at once, which stores the value and
    // raises settingsChanged.
    section->addRow(
        new SettingToggle(T("Keep the display on too"),
                          T("If you turn this off, the display may sleep but the computer stays awake."),
                          feature_.keepDisplayOn(), [this](bool on) { feature_.setKeepDisplayOn(on); }));
    section->addRow(new SettingToggle(
        T("Time left on the tray icon"), T("In the tray icon's tooltip, when the session has a timer."),
        feature_.showRemainingInMenuBar(), [this](bool on) { feature_.setShowRemainingInMenuBar(on); }));
    section->addRow(new SettingToggle(
        T("Notify when the session ends"),
        T("A notification when the timer ends or the session stops because of the battery."),
        feature_.notifyOnEnd(), [this](bool on) { feature_.setNotifyOnEnd(on); }));

    QWidget* battery = buttonRow(8);
    std::vector<KuvoPickerOption> thresholds;
    for (const int percent : {10, 20, 30})
        thresholds.push_back({percent, QStringLiteral("%1 %").arg(percent)});
    auto* threshold = new KuvoPicker(thresholds, feature_.lowBatteryThreshold());
    // Follows the toggle beside it: setStopOnLowBattery() raises settingsChanged, and the rebuild
    // reads the setting again.
    threshold->setEnabled(feature_.stopOnLowBattery());
    connect(threshold, &KuvoPicker::chosen, this,
            [this](const QVariant& value) { feature_.setLowBatteryThreshold(value.toInt()); });
    battery->layout()->addWidget(threshold);
    auto* stop = new KuvoToggle(feature_.stopOnLowBattery());
    // The toggle is made without a text of its own, so it takes the row's title as its accessible
    // name.
    stop->setAccessibleName(T("Stop if the battery drops below…"));
    connect(stop, &KuvoToggle::clicked, this, [this](bool on) { feature_.setStopOnLowBattery(on); });
    battery->layout()->addWidget(stop);
    section->addRow(new SettingRow(
        T("Stop if the battery drops below…"),
        T("Without the charger connected, the session ends so the battery isn't drained."), battery));
    return section;
}

QWidget* KeepAwakePage::automatic() {
    auto* section = new KuvoSection(T("Turn on automatically"),
                                    T("You can also turn it on from the tray icon or from the notch."));
    // Both setters here evaluate the triggers at once, so switching one on while its cause is
    // present can start a session immediately.
    section->addRow(new SettingToggle(
        T("While the charger is connected"), T("Turns on when you plug it in and off when you unplug it."),
        feature_.awakeWhilePluggedIn(), [this](bool on) { feature_.setAwakeWhilePluggedIn(on); }));
    // Either cause is enough: with both settings on, unplugging the charger does not by itself end
    // a triggered session while a second screen stays connected.
    section->addRow(new SettingToggle(T("While an external display is connected"),
                                      T("Ideal with a monitor: it never sleeps halfway through something."),
                                      feature_.awakeWithExternalDisplay(),
                                      [this](bool on) { feature_.setAwakeWithExternalDisplay(on); }));
    return section;
}

} // namespace kuvo
