#pragma once

#include "Core/KuvoModulePage.h"
#include "Features/Media/MusicPlayer.h"
#include "Features/Notch/NotchPageModels.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kuvo {

class AgentMonitor;
class Defaults;
class NotchFeature;
class PilwickSettings;
class KuvoSection;
class PlayerDirectory;
class Toast;

// The notch module's settings page: the header, and while the module is on its thirteen sections — the
// notch's own settings and those of what it hosts (tabs, mascot, music player, tray, agents, timer).
// Every control writes at once. The page is laid out again whenever something it shows changes.
class NotchPage : public KuvoModulePage {
    Q_OBJECT
public:
    struct Sources {
        explicit Sources(Defaults& store) : defaults(store) {}

        Defaults& defaults;
        Toast* toast = nullptr;
        PlayerDirectory* players = nullptr;
        AgentMonitor* agents = nullptr;
        PilwickSettings* pilwick = nullptr;
        // Stand-ins stored where their models keep them are used while these are none.
        NotchPageTimer* timer = nullptr;
        NotchPageTray* tray = nullptr;
        // Plays the mascot's arrival on the active notch; none keeps "Preview" disabled.
        std::function<void()> previewArrival;
        bool accessibilityGranted = true;
        std::function<void()> grantAccessibility;
        // Pictures show the sections without switching the module on.
        bool drawEnabled = false;
    };

    static constexpr const char* showNoticeText = "This is what notices look like";

    NotchPage(NotchFeature& feature, Sources sources, QWidget* parent = nullptr);
    ~NotchPage() override;

    // "0.3 s": always one decimal.
    static QString delayLabel(double seconds);
    // "never" at 0, else "4 pomodoros".
    static QString everyLabel(int count);

private:
    void rebuild() override;
    QWidget* opening();
    void addHaptics(KuvoSection& section);
    QWidget* tabs();
    QWidget* headerButtons();
    QWidget* mascot();
    QWidget* music();
    QWidget* keys();
    QWidget* systemNotices();
    QWidget* notices();
    QWidget* tray();
    QWidget* agents();
    QWidget* timer();
    QWidget* headphones();
    QWidget* other();

    NotchFeature& feature_;
    Sources sources_;
    std::unique_ptr<NotchPageTimer> storedTimer_;
    std::unique_ptr<NotchPageTray> storedTray_;
    NotchPageTimer& timer_;
    NotchPageTray& tray_;
    // The player chosen here, read once when the page is made.
    std::optional<MusicPlayer> player_;
    // The quick-times field's text, kept across layouts until the page goes.
    QString presetsText_;
};

} // namespace kuvo
