#pragma once

#include "Core/KuvoModulePage.h"

#include <QDateTime>
#include <chrono>
#include <optional>

class QLocale;

namespace kuvo {

class Clock;
class KeepAwakeFeature;
class KuvoButtonStyle;

// The keep-awake settings page: start and stop sessions, the notice of an ending the user did not ask
// for, the options and the automatic triggers. Everything below the header is rebuilt from the module
// whenever it changes, so the page always mirrors it.
class KeepAwakePage : public KuvoModulePage {
    Q_OBJECT
public:
    static constexpr double shortestUntil = 30; // seconds

    explicit KeepAwakePage(KeepAwakeFeature& feature, bool drawEnabled = false, QWidget* parent = nullptr);
    // `chosen` when it lies after `now`, else the same clock time one calendar day later.
    static QDateTime untilDate(const QDateTime& chosen, const QDateTime& now);
    // When the last session ended, as the notice shows it: the date with the month abbreviated and no
    // weekday, then the time without seconds ("Jan 15, 2027, 8:15 AM").
    static QString endingDateText(const QDateTime& at, const QLocale& locale);

    QDateTime untilTime() const { return untilTime_; }
    void setUntilTime(const QDateTime& time);
    // What the until-a-time row's "Turn on" does.
    void turnOnUntil();

private:
    void rebuild() override;
    QWidget* notice();
    QWidget* session();
    QWidget* options();
    QWidget* automatic();
    QDateTime now() const;

    KeepAwakeFeature& feature_;
    Clock& clock_;
    QDateTime untilTime_;
};

} // namespace kuvo
