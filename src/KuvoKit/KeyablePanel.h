#pragma once

#include <QWidget>

namespace kuvo {

// The floating window of the keyboard-driven pop-ups (clipboard history, volume mixer, command bar).
// Frameless, above every other window (also a full-screen one) and on whichever desktop is current. X11
// sends keys only to the focused window, so showing it takes the keyboard focus; the window manager's
// active window stays the application the user was working in. Losing the focus (a click in another
// window) is reported once by `resignedKey`, on which its owner hides it.
//
// The background is transparent: the hosted view draws its own rounded shape and shadow. The panel is
// kept and reused: closing or hiding it never destroys it.
class KeyablePanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyablePanel(QWidget* parent = nullptr);

    // Shows it above the others and gives it the keyboard focus.
    void present();
    // Whether it holds the keyboard focus.
    bool isKey() const { return key_; }

Q_SIGNALS:
    void becameKey();
    void resignedKey();

protected:
    bool event(QEvent* event) override;

private:
    bool key_ = false;
};

} // namespace kuvo
