#pragma once

#include "Features/Notch/NotchPageModels.h"

#include <vector>

namespace kuvo {

class Defaults;

// The timer's stored lengths and quick times, read and written where the timer keeps them, for as long
// as no timer model is handed to the page.
class StoredNotchTimer : public NotchPageTimer {
public:
    explicit StoredNotchTimer(Defaults& defaults) : defaults_(defaults) {}

    static const char* key(Length which);
    static int fallback(Length which);
    // Every run of digits counts; values 1 to 600, at most six; none valid gives none.
    static std::vector<int> parsePresets(const QString& text);

    int length(Length which) const override;
    void setLength(Length which, int value) override;
    QString presetsText() const override;
    void setPresetsText(const QString& text) override;

private:
    Defaults& defaults_;
};

// The tray's stored retention, for as long as no tray store is handed to the page.
class StoredNotchTray : public NotchPageTray {
public:
    static constexpr const char* retentionKey = "shelf.retentionDays";

    explicit StoredNotchTray(Defaults& defaults) : defaults_(defaults) {}

    // 0, 1, 3 and 7 stand; anything else is one day.
    static int normalisedDays(long long days);

    int retentionDays() const override;
    void setRetentionDays(int days) override;

private:
    Defaults& defaults_;
};

} // namespace kuvo
