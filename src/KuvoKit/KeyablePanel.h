#pragma once

#include <QWidget>
#include <cstdint>

namespace kuvo {

class Displays;
class FloatingPanels;

// The floating window of the keyboard-driven pop-ups (clipboard history, volume mixer, command bar).
// Frameless, above every other window (also a full-screen one) and on whichever desktop is current. X11
// sends keys only to the focused window, so showing it takes the keyboard focus; the window manager's
// active window stays the application the user was working in. Losing the focus (a click in another
// window) is reported once by `resignedKey`, on which its owner hides it; so is never getting it, when the
// server refuses the focus because the user clicked another window while the panel was on its way.
//
// The background is transparent: the hosted view draws its own rounded shape and shadow. The panel is
// kept and reused: closing or hiding it never destroys it.
class KeyablePanel : public QWidget {
    Q_OBJECT
public:
    // The pop-up menu level: above other programs' windows, menus and tooltips.
    static constexpr int level = 101;

    explicit KeyablePanel(QWidget* parent = nullptr);
    // While shown, `floating` keeps it at `level` above windows mapped or raised later; without a
    // compositor (`displays`), it is cut to its rounded body so the clear corners do not show black.
    KeyablePanel(FloatingPanels& floating, const Displays& displays, QWidget* parent = nullptr);
    ~KeyablePanel() override;

    // The corner radius of the body the hosted view draws over the whole panel; 0 leaves it uncut.
    void setCornerRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }

    // Shows it above the others and gives it the keyboard focus.
    void present();
    // Maps the window once off every screen and takes it down again, unfocused: what the display server
    // and the toolkit do only for a window's first mapping is then done here, not on the first
    // `present`. Does nothing once the panel has been shown.
    void prepareFirstShow();
    // Whether it holds the keyboard focus.
    bool isKey() const { return key_; }

Q_SIGNALS:
    void becameKey();
    void resignedKey();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The panel draws nothing of its own, so taking or losing the focus repaints nothing.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyShape();
    void holdLevel();
    void releaseLevel();
    void checkFocusTaken();

    FloatingPanels* floating_ = nullptr;
    const Displays* displays_ = nullptr;
    double cornerRadius_ = 0;
    std::uintptr_t held_ = 0;
    bool key_ = false;
    bool shownOnce_ = false;
    bool awaitingFocus_ = false;
};

} // namespace kuvo
