/*
 * Builds the snapping settings page from four sections that are made anew on each rebuild. The
 * widgets hold no lasting state: toggles, pickers and buttons call straight into the feature or
 * the layout store, whose change signals schedule the next rebuild, and that reads the new values.
 * The exception is the typed layout name, kept in newName_ as the user types and put back into
 * each new field. The permission section stays outside this cycle, being added once by the
 * constructor.
 */
#include "Features/Windows/SnappingPage.h"

#include "Features/Windows/SnappingAction.h"
#include "Features/Windows/SnappingFeature.h"
#include "Features/Windows/WindowLayoutStore.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "Support/CountText.h"
#include "Support/ShortcutStore.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

// Each count goes through Tn for its plural form, then into one line: 5 windows of 3 applications
// on 2 displays read "5 windows from 3 apps · 2 displays" in English.
QString snappingLayoutSummary(const WindowLayout& layout) {
    const auto windows = static_cast<qint64>(layout.windows.size());
    const auto apps = static_cast<qint64>(layout.appCount());
    const auto screens = static_cast<qint64>(layout.screenCount);
    return T("%@ from %@ · %@", Tn(windows, "%@ windows", windows), Tn(apps, "%@ apps", apps),
             Tn(screens, "%@ displays", screens));
}

// Value 0 stands for no shortcut, which leaves 1 and up for the slots; slot 1 is entry 0 of
// shortcuts(), hence the minus one. layouts() turns 0 back into an empty hot key.
std::vector<KuvoPickerOption> snappingSlotOptions() {
    std::vector<KuvoPickerOption> options{{0, T("No shortcut")}};
    const auto& slots = WindowLayoutStore::shortcuts();
    for (int slot = 1; slot <= WindowLayoutStore::slotCount; ++slot)
        options.push_back({slot, shortcutText(slots[static_cast<std::size_t>(slot - 1)].fallback)});
    return options;
}

} // namespace

SnappingPage::SnappingPage(SnappingFeature& feature, WindowLayoutStore& store, ShortcutStore& shortcuts,
                           bool axGranted, std::function<void()> grantAccessibility, bool drawEnabled,
                           QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::snapping, drawEnabled, parent), feature_(feature), store_(store),
      shortcuts_(shortcuts) {
    // Added outside rebuild(), so replacing the body leaves it in place.
    if (!axGranted)
        addSection(permissionSection(PermissionRow::Kind::accessibility, std::move(grantAccessibility)));
    rebuild();
    // Scheduled, not run at once: these signals can fire from inside a toggle's own callback, and
    // a direct rebuild would replace that widget while the callback is still running.
    connect(&feature_, &SnappingFeature::snapByDraggingChanged, this, &SnappingPage::scheduleRebuild);
    connect(&feature_, &SnappingFeature::cycleSizesChanged, this, &SnappingPage::scheduleRebuild);
    connect(&store_, &WindowLayoutStore::layoutsChanged, this, &SnappingPage::scheduleRebuild);
    connect(&store_, &WindowLayoutStore::autoApplyChanged, this, &SnappingPage::scheduleRebuild);
}

void SnappingPage::rebuild() {
    replaceBody([this](QVBoxLayout& layout) {
        layout.addWidget(options());
        layout.addWidget(layouts());
        layout.addWidget(shortcuts());
        layout.addWidget(layoutShortcuts());
    });
}

void SnappingPage::saveLayout() {
    if (store_.saveCurrent(newName_, std::nullopt)) {
        // Cleared on success alone, so a failed save leaves the name for another try. This does
        // not touch the field on screen; the rebuild makes an empty one.
        newName_.clear();
        scheduleRebuild();
    }
}

QWidget* SnappingPage::options() {
    auto* section = new KuvoSection(T("Options"));
    section->addRow(new SettingToggle(T("Snap by dragging to the edges"),
                                      T("Drag a window to a side (half), a corner (quarter) or the top "
                                        "(maximize); a footprint shows where it will land."),
                                      feature_.snapByDragging(),
                                      [this](bool on) { feature_.setSnapByDragging(on); }));
    section->addRow(new SettingToggle(
        T("Cycle sizes on repeat"), T("Repeating a half shortcut on the same window goes from ½ to ⅔ to ⅓."),
        feature_.cycleSizes(), [this](bool on) { feature_.setCycleSizes(on); }));
    return section;
}

QWidget* SnappingPage::layouts() {
    auto* section = new KuvoSection(
        T("Layouts"),
        T("Without opening Settings: Ctrl+Alt + number saves the current layout if that number is "
          "free, or applies it if it already has one; hold the shortcut to free the number. "
          "Ctrl+Alt+0 undoes the last one applied."));

    auto* saveRow = new QWidget;
    auto* saveLine = new QHBoxLayout(saveRow);
    saveLine->setContentsMargins(0, 6, 0, 6);
    saveLine->setSpacing(8);
    // Starts with the name typed so far, because a rebuild may come in the middle of typing.
    auto* name = new QLineEdit(newName_);
    name->setObjectName(QStringLiteral("kuvo.layouts.name"));
    name->setPlaceholderText(T("Name, e.g. “Work” or “Monitor”"));
    auto* save = new KuvoButtonStyle(T("Save the current layout"), KuvoControlSize::small);
    save->setObjectName(QStringLiteral("kuvo.layouts.save"));
    // Set here as well as in textChanged, since the field was filled before that connection
    // exists. A name made of spaces keeps the button off.
    save->setEnabled(!newName_.trimmed().isEmpty());
    // Updates the button directly and schedules no rebuild, which would replace the field under
    // the cursor at each key.
    connect(name, &QLineEdit::textChanged, this, [this, save](const QString& text) {
        newName_ = text;
        save->setEnabled(!text.trimmed().isEmpty());
    });
    connect(name, &QLineEdit::returnPressed, this, &SnappingPage::saveLayout);
    connect(save, &QAbstractButton::clicked, this, &SnappingPage::saveLayout);
    saveLine->addWidget(name, 1);
    saveLine->addWidget(save);
    section->addRow(saveRow);

    const auto slotOptions = snappingSlotOptions();
    for (const WindowLayout& layout : store_.layouts()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("kuvo.layouts.row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(10);
        // A layout without a hot key gets 0, the value of the "No shortcut" choice. A stored
        // number such as 12 matches none of the choices.
        const std::int64_t slot = layout.hotKey.value_or(0);
        auto* picker = new KuvoPicker(slotOptions, QVariant::fromValue(static_cast<int>(slot)));
        picker->setObjectName(QStringLiteral("kuvo.layouts.slot"));
        // The layout is captured by value: the loop's reference is gone by the time a choice is
        // made, and the store's list may have changed.
        connect(picker, &KuvoPicker::chosen, this, [this, layout](const QVariant& value) {
            const int chosen = value.toInt();
            store_.setHotKey(chosen == 0 ? std::nullopt : std::optional<std::int64_t>(chosen), layout);
        });
        line->addWidget(picker);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(new KuvoLabel(layout.name, M::textPrimary(), kuvoFont(13, QFont::DemiBold)));
        texts->addWidget(new KuvoLabel(snappingLayoutSummary(layout), M::textSecondary(), kuvoFont(11)));
        line->addLayout(texts);
        line->addStretch(1);
        // Makes one row button. This lambda borrows the row's line by reference and is used just
        // within this pass of the loop; the click handler runs later, so it copies the layout and
        // the action. The button is returned so that the caller can add a tooltip.
        const auto button = [&](const QString& title, const char* objectName, auto action) {
            auto* each = new KuvoButtonStyle(title, KuvoControlSize::small);
            each->setObjectName(QString::fromLatin1(objectName));
            connect(each, &QAbstractButton::clicked, this,
                    [this, layout, action] { action(store_, layout); });
            line->addWidget(each);
            return each;
        };
        button(T("Apply"), "kuvo.layouts.apply",
               [](WindowLayoutStore& store, const WindowLayout& chosen) { store.apply(chosen); });
        button(T("Update"), "kuvo.layouts.update", [](WindowLayoutStore& store, const WindowLayout& chosen) {
            store.refresh(chosen);
        })->setToolTip(T("Saves again where the windows are now"));
        button(T("Delete"), "kuvo.layouts.delete",
               [](WindowLayoutStore& store, const WindowLayout& chosen) { store.remove(chosen); });
        section->addRow(row);
    }

    section->addRow(new SettingToggle(T("Apply automatically when displays change"),
                                      T("When you connect or remove a monitor, windows are placed following "
                                        "the last layout saved with that number of displays."),
                                      store_.autoApply(), [this](bool on) { store_.setAutoApply(on); }));
    return section;
}

QWidget* SnappingPage::shortcuts() {
    auto* section = new KuvoSection(
        T("Shortcuts"),
        T("Click a shortcut and type the one you want; Esc cancels and Backspace leaves it with "
          "none. The ones in yellow are held by another program, so Kuvo Control couldn't claim "
          "them. “Restore” returns the window to how it was before the first snap."));
    // Rows follow the order of the actions' raw values, since the bindings are listed that way.
    for (const ShortcutBinding& binding : snappingShortcuts())
        section->addRow(SettingRow::forShortcut(binding, shortcuts_));
    return section;
}

QWidget* SnappingPage::layoutShortcuts() {
    auto* section = new KuvoSection(T("Layout shortcuts"));
    for (const ShortcutBinding& binding : WindowLayoutStore::shortcuts())
        section->addRow(SettingRow::forShortcut(binding, shortcuts_));
    // Undo is a binding of its own, not part of shortcuts(), so it is added separately after the
    // slots.
    section->addRow(SettingRow::forShortcut(WindowLayoutStore::undoShortcut(), shortcuts_));
    return section;
}

} // namespace kuvo
