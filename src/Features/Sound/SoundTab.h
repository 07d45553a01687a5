#pragma once

#include "KuvoKit/WatchCount.h"
#include "Support/QueuedOnce.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QAbstractButton;

namespace kuvo {

class SoundFeature;

// The notch's sound tab: the output with a next-output button and its volume, then one bar per program
// of the mixer. It reads the module afresh and holds a watch on the mixer while on screen.
class SoundTab : public QWidget {
    Q_OBJECT
public:
    explicit SoundTab(SoundFeature& sound, QWidget* parent = nullptr);

    QAbstractButton* nextOutput() const { return next_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void rebuild();
    QString layoutKey() const;
    QWidget* header();
    QWidget* appLine(const QString& key);

    SoundFeature& sound_;
    QWidget* body_ = nullptr;
    QAbstractButton* next_ = nullptr;
    QString builtKey_;
    std::vector<std::function<void()>> updaters_;
    WatchCount::Token watch_;
    QueuedOnce rebuildSoon_{this, [this] { rebuild(); }};
};

} // namespace kuvo
