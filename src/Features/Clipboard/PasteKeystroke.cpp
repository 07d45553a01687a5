#include "Features/Clipboard/PasteKeystroke.h"

#include "Platform/KeyEvents.h"
#include "Platform/Shortcut.h"

#include <QSet>

namespace kuvo {
namespace {

constexpr std::uint32_t vKey = 9;
constexpr std::uint32_t insertKey = 114;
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

PasteKeystroke::Keys PasteKeystroke::keysFor(const QString& applicationId, const QString& wmClass) {
    // Their stock key bindings paste only the primary selection.
    static const QSet<QString> primaryOnly{QStringLiteral("xterm"), QStringLiteral("uxterm"),
                                           QStringLiteral("urxvt"), QStringLiteral("rxvt-unicode"),
                                           QStringLiteral("rxvt")};
    for (const QString& name : {applicationId, wmClass})
        if (primaryOnly.contains(name.trimmed().toLower())) return Keys::shiftInsert;
    return isTerminal(applicationId) || isTerminal(wmClass) ? Keys::controlShiftV : Keys::controlV;
}

void PasteKeystroke::start(std::chrono::milliseconds delay, std::optional<WindowId> target, Keys keys,
                           std::function<void(bool)> done) {
    target_ = target;
    pasteKeys_ = keys;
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
    const auto send = [this] {
        switch (pasteKeys_) {
        case Keys::controlV:
            return keys_.sendKey(vKey, Shortcut::control);
        case Keys::controlShiftV:
            return keys_.sendKey(vKey, Shortcut::control | Shortcut::shift);
        case Keys::shiftInsert:
            return keys_.sendKey(insertKey, Shortcut::shift);
        }
        return false;
    };
    const bool typed = ready && send();
    if (auto done = std::exchange(done_, {})) done(typed);
}

} // namespace kuvo
