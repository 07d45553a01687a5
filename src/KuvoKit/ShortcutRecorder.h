#pragma once

#include "Support/ShortcutBinding.h"

#include <QWidget>
#include <cstdint>
#include <optional>
#include <variant>

class QPushButton;
class QToolButton;

namespace kuvo {

class ShortcutStore;

// A button showing a binding's shortcut; once clicked it takes the next key combination typed in the
// program, swallowing every key until it is done.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t escapeKeyCode = 53;
    static constexpr std::uint32_t deleteKeyCode = 51;

    struct Cancel {};
    struct Clear {};
    struct Ignore {};
    using Outcome = std::variant<Cancel, Clear, Ignore, Shortcut>;
    // What one key-down does while recording. `anyFlag` is true when any modifier flag at all is held
    // (Caps Lock and the keypad included).
    static Outcome decide(std::optional<std::uint32_t> keyCode, std::uint32_t modifiers, bool anyFlag);

    ShortcutRecorder(ShortcutBinding binding, ShortcutStore& store, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const { return recording_; }
    // The hot-key centre could not register the shortcut: another program holds it.
    bool isHeld() const;
    QString labelText() const;
    QPushButton* mainButton() const { return button_; }
    QToolButton* resetButton() const { return reset_; }
    void startRecording();
    void stopRecording();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    ShortcutBinding binding_;
    ShortcutStore& store_;
    QPushButton* button_;
    QToolButton* reset_;
    bool recording_ = false;
};

// A binding's title with its recorder, and below them a clash or unavailable warning.
class ShortcutSettingRow : public QWidget {
    Q_OBJECT
public:
    ShortcutSettingRow(ShortcutBinding binding, ShortcutStore& store, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return recorder_; }
    // The warning shown, empty when none.
    QString warning() const;

private:
    void refresh();

    ShortcutBinding binding_;
    ShortcutStore& store_;
    ShortcutRecorder* recorder_;
    QWidget* warningLine_;
    class KuvoLabel* warningText_;
};

} // namespace kuvo
