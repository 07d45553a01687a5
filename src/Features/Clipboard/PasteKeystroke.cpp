#include "Features/Clipboard/PasteKeystroke.h"

#include "Platform/KeyEvents.h"
#include "Platform/Shortcut.h"

#include <QSet>

namespace kuvo {
namespace {

constexpr std::uint32_t vKey = 9;
constexpr std::uint32_t heldBack = Shortcut::shift | Shortcut::control | Shortcut::option | Shortcut::command;

} // namespace

PasteKeystroke::PasteKeystroke(Scheduler& scheduler, KeyEvents& keys, Windows& windows,
                               std::function<bool()> ourWindowFocused)
    : scheduler_(scheduler), keys_(keys), windows_(windows), ourWindowFocused_(std::move(ourWindowFocused)) {}

bool PasteKeystroke::isTerminal(const QString& applicationId) {
    static const QSet<QString> terminals{QStringLiteral("xterm"),
                                         QStringLiteral("uxterm"),
                                         QStringLiteral("org.gnome.terminal"),
                                         QStringLiteral("gnome-terminal"),
                                         QStringLiteral("org.gnome.console"),
                                         QStringLiteral("org.kde.konsole"),
                                         QStringLiteral("konsole"),
                                         QStringLiteral("xfce4-terminal"),
                                         QStringLiteral("org.xfce.terminal"),
                                         QStringLiteral("kitty"),
                                         QStringLiteral("alacritty"),
                                         QStringLiteral("org.alacritty.alacritty"),
                                         QStringLiteral("terminator"),
                                         QStringLiteral("com.gexperts.tilix"),
                                         QStringLiteral("tilix"),
                                         QStringLiteral("urxvt"),
                                         QStringLiteral("rxvt-unicode"),
                                         QStringLiteral("lxterminal"),
                                         QStringLiteral("mate-terminal"),
                                         QStringLiteral("foot"),
                                         QStringLiteral("org.codeberg.dnkl.foot"),
                                         QStringLiteral("wezterm"),
                                         QStringLiteral("org.wezfurlong.wezterm"),
                                         QStringLiteral("st"),
                                         QStringLiteral("st-256color"),
                                         QStringLiteral("com.mitchellh.ghostty"),
                                         QStringLiteral("qterminal"),
                                         QStringLiteral("deepin-terminal")};
    return terminals.contains(applicationId.trimmed().toLower());
}

void PasteKeystroke::start(std::chrono::milliseconds delay, std::optional<WindowId> target, bool terminal,
                           std::function<void(bool)> done) {
    target_ = target;
    terminal_ = terminal;
    done_ = std::move(done);
    pending_ = scheduler_.after(delay, [this] { attempt(maxRetries); });
}

void PasteKeystroke::attempt(int retriesLeft) {
    const bool ready = target_ && windows_.activeWindow() == target_ && !ourWindowFocused_() &&
                       (keys_.heldModifiers() & heldBack) == 0;
    if (!ready && retriesLeft > 0) {
        pending_ = scheduler_.after(retryDelay, [this, retriesLeft] { attempt(retriesLeft - 1); });
        return;
    }
    const bool typed =
        ready && keys_.sendKey(vKey, Shortcut::control | (terminal_ ? Shortcut::shift : std::uint32_t(0)));
    if (auto done = std::exchange(done_, {})) done(typed);
}

} // namespace kuvo
