#pragma once

#include "Features/Sound/OutputPriority.h"
#include "Platform/AudioSystem.h"

#include <QWidget>
#include <vector>

class QMenu;

namespace kuvo {

// One remembered output of the ranking: its place, whether it is connected, and a handle to drag it by.
// Each row is a drag source (the entry's uid as plain text) and a drop target.
class OutputPriorityRow : public QWidget {
    Q_OBJECT
public:
    OutputPriorityRow(OutputPriority& priority, PreferredOutput item, int index, bool available,
                      QWidget* parent = nullptr);

    // A drop of `text` on this row: the entry with that uid takes this row's place. False (refused, and
    // nothing changes) when no entry has that uid.
    bool drop(const QString& text);
    // The context menu's three commands, enabled as they apply.
    QMenu* makeMenu();
    bool targeted() const { return targeted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool targeted);

    OutputPriority& priority_;
    PreferredOutput item_;
    int index_;
    bool targeted_ = false;
    QPoint pressedAt_;
};

// The "Output priority" section: the switch, and while it is on the ranking with the last automatic
// switch and a footer. It only shows and edits; the model stores and switches.
class OutputPrioritySection : public QWidget {
    Q_OBJECT
public:
    OutputPrioritySection(OutputPriority& priority, AudioSystem& audio, std::vector<AudioDevice> available,
                          QWidget* parent = nullptr);

    // Whether the entry's device is among `available` (by uid; an unreadable uid matches nothing).
    bool isAvailable(const PreferredOutput& entry) const;
    std::vector<OutputPriorityRow*> rows() const;

private:
    OutputPriority& priority_;
    AudioSystem& audio_;
    std::vector<AudioDevice> available_;
};

} // namespace kuvo
