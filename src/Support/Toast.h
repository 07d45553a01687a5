#pragma once

#include "Platform/Scheduler.h"
#include "Support/ToastView.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kuvo {

class Clock;
class Defaults;
class Displays;

// The program's short confirmations: one line with a symbol near the bottom of the main screen, or at
// the notch when the user chose that and the notch can show it. At most one is on screen.
class Toast : public QObject {
    Q_OBJECT
public:
    // (text, symbol, duration in seconds, tint) → whether the notch showed it.
    using NotchPresenter = std::function<bool(const QString&, const QString&, double, std::optional<QColor>)>;

    static constexpr std::chrono::milliseconds fadeDuration{250};
    static constexpr int bottomMargin = 48;
    static constexpr double notchMinimumDuration = 2.2;
    static constexpr const char* styleKey = "toast.style";

    Toast(Scheduler& scheduler, Clock& clock, Displays& displays, Defaults& defaults,
          QObject* parent = nullptr);
    ~Toast() override;

    // The program's toast. The composition root (or a test) sets what it returns; none before that.
    static Toast* shared();
    static void setShared(Toast* toast);

    // Callable from any thread; the toast appears after the main thread's current work. The text is shown
    // as given, so callers pass it translated.
    void post(const QString& text, const QString& symbol, double duration,
              std::optional<QColor> tint = std::nullopt);
    // post() on the shared toast; nothing when there is none.
    static void show(const QString& text, const QString& symbol, double duration,
                     std::optional<QColor> tint = std::nullopt);

    // The main-thread half of show().
    void present(const QString& text, const QString& symbol, double duration, std::optional<QColor> tint);

    // While held back no toast shows: the one on screen goes at once and new ones are dropped. For a screen
    // recording that would otherwise picture it.
    void setHeldBack(bool held);
    bool heldBack() const { return heldBack_; }

    void setNotchPresenter(NotchPresenter presenter) { notchPresenter_ = std::move(presenter); }
    // How the toast draws its symbol; none shows the text alone.
    void setSymbolPainter(ToastView::SymbolPainter painter) { symbols_ = std::move(painter); }

    // The bottom panel, once a bottom toast was shown.
    QWidget* panel() const { return panel_.get(); }
    ToastView* view() const { return view_; }

private:
    void showBottom(const QString& text, const QString& symbol, double duration, std::optional<QColor> tint);
    void startFade();
    void stepFade();

    Scheduler& scheduler_;
    Clock& clock_;
    Displays& displays_;
    Defaults& defaults_;
    std::unique_ptr<QWidget> panel_;
    ToastView* view_ = nullptr;
    ScheduledHandle hideWork_;
    ScheduledHandle fade_;
    std::chrono::steady_clock::time_point fadeStart_{};
    NotchPresenter notchPresenter_;
    ToastView::SymbolPainter symbols_;
    bool heldBack_ = false;
};

} // namespace kuvo
