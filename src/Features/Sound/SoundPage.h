#pragma once

#include "KuvoKit/KuvoSettingsPage.h"
#include "KuvoKit/WatchCount.h"
#include "Support/QueuedOnce.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QSlider;

namespace kuvo {

class ShortcutStore;
class SoundFeature;

// The sound module's settings page: output, per-application volumes with their equalizers, the output
// ranking, the master equalizer, input and shortcuts. It keeps nothing of its own but which program's
// equalizer is open. Its layout is rebuilt when what it lists changes (devices, programs, an editor
// opened); values (volumes, balance, gains) are updated in place so a slider is never rebuilt under the
// pointer. While the program list shows, the page holds one watch on the mixer.
class SoundPage : public KuvoSettingsPage {
    Q_OBJECT
public:
    SoundPage(SoundFeature& feature, ShortcutStore& shortcuts, bool drawEnabled = false,
              QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    const std::optional<QString>& expanded() const { return expanded_; }
    // Opens the program's equalizer, or closes it when it is the one open (on the next turn of the loop).
    void toggleEditor(const QString& key);

private:
    void changed();
    void rebuild();
    QString layoutKey() const;
    QWidget* outputSection();
    QWidget* appsSection();
    QWidget* appList();
    QWidget* equalizerSection();
    QWidget* inputSection();
    QWidget* shortcutsSection();
    // A slider over 0…`max` with its percentage, kept in step with `read`.
    QWidget* volumeControl(int width, float max, std::function<float()> read,
                           std::function<void(float)> write, const QString& separator);

    SoundFeature& feature_;
    ShortcutStore& shortcuts_;
    bool drawEnabled_;
    QWidget* body_ = nullptr;
    QString builtKey_;
    std::optional<QString> expanded_;
    std::vector<std::function<void()>> updaters_;
    WatchCount::Token listWatch_;
    QueuedOnce rebuildSoon_{this, [this] { rebuild(); }};
};

} // namespace kuvo
