/*
 * Shows the output ranking and turns drags, drops and menu choices into calls on OutputPriority.
 * The section builds its rows once, in its constructor, from the ranking and the devices it is
 * given. Each row therefore holds a snapshot: the entry and the index it had at that moment. A
 * drag carries the entry's uid as text; the row it lands on looks that uid up in the current
 * ranking and moves the entry to its own index. Nothing here stores the ranking or picks an
 * output.
 */
#include "Features/Sound/OutputPrioritySection.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SymbolView.h"
#include "Support/Text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

} // namespace

// `item` is moved into item_, so the body reads item_.name; the parameter is no longer usable
// there. The index counts from 0 and is shown from 1.
OutputPriorityRow::OutputPriorityRow(OutputPriority& priority, PreferredOutput item, int index,
                                     bool available, QWidget* parent)
    : QWidget(parent), priority_(priority), item_(std::move(item)), index_(index) {
    setObjectName(QStringLiteral("kuvo.sound.priorityRow"));
    // Without this the row gets no drag or drop events.
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(10);
    layout->addWidget(new SymbolView(QStringLiteral("line.3.horizontal"), M::textTertiary(), 14));
    auto* position = new KuvoLabel(QString::number(index + 1), M::textSecondary(), KuvoRow::subtitleFont());
    position->setFixedWidth(14);
    position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(position);
    auto* symbol = available ? new SymbolView(QStringLiteral("speaker.wave.2.fill"),
                                              KuvoAdaptiveColor{Brand::accent(), Brand::accent()}, 16)
                             : new SymbolView(QStringLiteral("speaker.slash"), M::textSecondary(), 16);
    symbol->setFixedWidth(18);
    layout->addWidget(symbol);
    layout->addWidget(
        new KuvoLabel(item_.name, available ? M::textPrimary() : M::textSecondary(), KuvoRow::titleFont()));
    layout->addSpacing(12);
    layout->addStretch(1);
    if (!available)
        layout->addWidget(new KuvoLabel(T("disconnected"), M::textTertiary(), KuvoRow::subtitleFont()));
}

// The source index comes from the ranking as it is now, the target from this row. With [A, B, C],
// A dropped on C's row gives [B, C, A], and C dropped on A's row gives [C, A, B]. An entry dropped
// on its own row returns true and changes nothing.
bool OutputPriorityRow::drop(const QString& text) {
    const auto& order = priority_.order();
    const auto found = std::ranges::find(order, text, &PreferredOutput::uid);
    if (found == order.end()) return false;
    priority_.move(int(found - order.begin()), index_);
    return true;
}

// The row owns the menu until something deletes it sooner, as contextMenuEvent arranges. Which
// moves are enabled is settled when the menu is built: of three entries, the row at index 2 can go
// up but not down.
QMenu* OutputPriorityRow::makeMenu() {
    auto* menu = new QMenu(this);
    const int count = int(priority_.order().size());
    QAction* up = menu->addAction(T("Move up"), this, [this] { priority_.move(index_, index_ - 1); });
    up->setEnabled(index_ > 0);
    QAction* down = menu->addAction(T("Move down"), this, [this] { priority_.move(index_, index_ + 1); });
    down->setEnabled(index_ + 1 < count);
    menu->addSeparator();
    menu->addAction(T("Remove from the list"), this, [this] { priority_.remove(item_); });
    return menu;
}

void OutputPriorityRow::setTargeted(bool targeted) {
    targeted_ = targeted;
    update();
}

void OutputPriorityRow::paintEvent(QPaintEvent*) {
    if (!targeted_) return;
    QPainter painter(this);
    QColor tint = Brand::accent();
    tint.setAlphaF(0.15f);
    painter.fillRect(rect(), tint);
}

// Remembers where a drag might begin. The base class is not called, as it would ignore the event
// and pass the press to the parent.
void OutputPriorityRow::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
}

void OutputPriorityRow::mouseMoveEvent(QMouseEvent* event) {
    // A drag begins once the pointer has gone the platform's drag distance, counted as horizontal
    // plus vertical travel. With a distance of 10, moving from (10, 10) to (14, 13) makes 7 and is
    // still a click.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(item_.uid);
    drag->setMimeData(data);
    // The small margins, 8 across and 4 down, keep the centred name clear of the pixmap's edges.
    QPixmap preview(fontMetrics().horizontalAdvance(item_.name) + 8, fontMetrics().height() + 4);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setPen(M::textPrimary().resolve(this));
    painter.drawText(preview.rect(), Qt::AlignCenter, item_.name);
    // Painting has to end before the pixmap is handed to the drag.
    painter.end();
    drag->setPixmap(preview);
    // Blocks in a nested event loop until the drag is dropped or cancelled.
    drag->exec(Qt::MoveAction);
}

void OutputPriorityRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    // popup returns at once, so the menu cannot be deleted here. It deletes itself on closing;
    // otherwise each right-click would leave one more child on the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Any text is let in and tints the row; whether it is a known uid is checked at the drop. Without
// accepting here, no drop event would follow.
void OutputPriorityRow::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return;
    setTargeted(true);
    event->acceptProposedAction();
}

void OutputPriorityRow::dragLeaveEvent(QDragLeaveEvent*) {
    setTargeted(false);
}

void OutputPriorityRow::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the tint has to be cleared here as well.
    setTargeted(false);
    // The move rebuilds the section, this row with it: after the event.
    const QString text = event->mimeData()->text();
    const auto& order = priority_.order();
    // The event must be answered now, before the queued move runs, so an unknown uid is refused
    // here. drop() searches again, because the ranking may have changed in between.
    if (std::ranges::find(order, text, &PreferredOutput::uid) == order.end()) return event->ignore();
    event->acceptProposedAction();
    // The call is queued on the model, which does not go away with the row; the QPointer makes it
    // do nothing if the row has gone by then.
    QMetaObject::invokeMethod(
        &priority_,
        [row = QPointer(this), text] {
            if (row) row->drop(text);
        },
        Qt::QueuedConnection);
}

// While the switch is off, the section holds just the toggle, with no hint, ranking or note.
OutputPrioritySection::OutputPrioritySection(OutputPriority& priority, AudioSystem& audio,
                                             std::vector<AudioDevice> available, QWidget* parent)
    : QWidget(parent), priority_(priority), audio_(audio), available_(std::move(available)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool on = priority_.isEnabled();
    auto* section =
        new KuvoSection(T("Output priority"), on ? T("Drag to reorder, or right-click › Move up / Move down. "
                                                     "Disconnected ones are remembered too.")
                                                 : QString());
    auto* toggle =
        new SettingToggle(T("Pick the output by priority"),
                          T("When a device connects or disconnects, the first available one on your "
                            "list is selected. When you switch outputs by hand, nothing is touched."),
                          on);
    toggle->setObjectName(QStringLiteral("kuvo.sound.priority.enabled"));
    connect(toggle->toggle(), &KuvoToggle::clicked, this,
            [this](bool value) { priority_.setEnabled(value); });
    section->addRow(toggle);
    if (on) {
        int index = 0;
        // isAvailable reads available_ and audio_, both set in the initialiser list before the
        // rows are made.
        for (const PreferredOutput& entry : priority_.order())
            section->addRow(new OutputPriorityRow(priority_, entry, index++, isAvailable(entry)));
        if (const auto& note = priority_.lastSwitch())
            section->addRow(new KuvoLabel(*note, M::textSecondary(), KuvoRow::subtitleFont()));
    }
    layout->addWidget(section);
}

bool OutputPrioritySection::isAvailable(const PreferredOutput& entry) const {
    return std::ranges::any_of(available_, [&](const AudioDevice& device) {
        const auto uid = audio_.uid(device.id);
        return uid && *uid == entry.uid;
    });
}

// findChildren searches the whole tree below, so rows are found however deeply the section nests
// them. The result is empty while the switch is off.
std::vector<OutputPriorityRow*> OutputPrioritySection::rows() const {
    const auto found = findChildren<OutputPriorityRow*>();
    return {found.begin(), found.end()};
}

} // namespace kuvo
