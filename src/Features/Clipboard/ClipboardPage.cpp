/*
 * Builds the clipboard settings from the feature's current state and passes each change straight
 * back to the feature's setters. The page holds no copy of the settings: the feature's signals ask
 * for a rebuild, which creates the sections again with fresh values, counts and rows. Rows that
 * depend on a setting, such as the plain-paste shortcut or the installed password managers,
 * therefore appear and disappear with it. Adding an application runs through a file chooser whose
 * answer goes to the feature directly, not through the page.
 */
#include "Features/Clipboard/ClipboardPage.h"

#include "Features/Clipboard/ClipboardFilter.h"
#include "Features/Clipboard/PanelKey.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRow.h"
#include "KuvoKit/SymbolView.h"
#include "KuvoKit/Symbols.h"
#include "Support/CountText.h"
#include "Support/FilePicker.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace kuvo {
namespace {

namespace M = KuvoSettingsMetrics;

QFont clipboardSubtitleFont() {
    return kuvoFont(11);
}

// One application of the exclusion lists.
QWidget* excludedAppRow(const ExcludedApp& app, bool builtIn, std::function<void()> remove) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("kuvo.clipboard.excludedApp"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    // The icon stays null both for an application that isn't installed and for one whose icon the
    // theme lacks. The two then get different symbols, a dashed question mark and a plain
    // application outline.
    const QIcon icon = app.installed ? QIcon::fromTheme(app.iconName) : QIcon();
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setPixmap(icon.pixmap(22, 22));
        picture->setFixedSize(22, 22);
        layout->addWidget(picture);
    } else {
        layout->addWidget(
            new SymbolView(app.installed ? QStringLiteral("app") : QStringLiteral("questionmark.app.dashed"),
                           M::textSecondary(), 22));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new KuvoLabel(app.name, M::textPrimary(), KuvoTheme::Font::rowTitle()));
    if (!app.installed)
        texts->addWidget(new KuvoLabel(T("Not installed"), M::textSecondary(), clipboardSubtitleFont()));
    layout->addLayout(texts);
    layout->addSpacing(12);
    layout->addStretch(1);
    // A built-in entry gets a label instead of a button, since it comes from the password manager
    // switch and not from the user's list. With neither the flag nor a callback the row ends
    // without a control.
    if (builtIn) {
        layout->addWidget(new KuvoLabel(T("built in"), M::textSecondary(), clipboardSubtitleFont()));
    } else if (remove) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("kuvo.clipboard.removeApp"));
        button->setAutoRaise(true);
        button->setToolTip(T("Remove from the list"));
        // The colour is resolved against the row once, at creation, because an icon holds finished
        // pixels and no reference to the theme colour.
        button->setIcon(
            Symbols::icon(QStringLiteral("minus.circle.fill"), M::textSecondary().resolve(row), 16));
        // The row is the context object, so the connection and the callback it holds end together
        // with the row.
        QObject::connect(button, &QToolButton::clicked, row, std::move(remove));
        layout->addWidget(button);
    }
    return row;
}

// Whether a chosen file reads as a desktop entry: its first group, past comments, is [Desktop Entry].
bool readsAsDesktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The user may pick any file, so the reading is bounded: at most 200 pieces of up to 4096
    // bytes, about 800 KB. A longer line is read in several pieces, each counted as a line.
    for (int lines = 0; lines < 200 && !file.atEnd(); ++lines) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // The first line that is neither blank nor a comment decides. "# note", an empty line and
        // then "[Desktop Entry]" passes, while a file that opens with another group or with a bare
        // key is turned down even if the right group follows.
        return line == "[Desktop Entry]";
    }
    return false;
}

} // namespace

ClipboardPage::ClipboardPage(ClipboardFeature& feature, ShortcutStore& shortcuts, bool axGranted,
                             std::function<void()> grantAccessibility, bool drawEnabled, QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::clipboard, drawEnabled, parent), feature_(feature),
      shortcuts_(shortcuts) {
    // Added once, ahead of the first rebuild and outside the sections that rebuild() creates, so
    // the callback can be moved into it.
    if (!axGranted)
        addSection(permissionSection(PermissionRow::Kind::accessibility, std::move(grantAccessibility)));
    rebuild();
    // All five signals lead to the same full rebuild. State that gets a place on this page needs
    // its change signal connected here too, or the page keeps showing the old value.
    connect(&feature_, &ClipboardFeature::settingsChanged, this, &ClipboardPage::scheduleRebuild);
    connect(&feature_, &ClipboardFeature::itemsChanged, this, &ClipboardPage::scheduleRebuild);
    connect(&feature_, &ClipboardFeature::pausedChanged, this, &ClipboardPage::scheduleRebuild);
    connect(&feature_, &ClipboardFeature::hasUnreadableHistoryChanged, this, &ClipboardPage::scheduleRebuild);
    connect(&feature_, &ClipboardFeature::historyMemoryOnlyChanged, this, &ClipboardPage::scheduleRebuild);
}

std::vector<ExcludedApp> ClipboardPage::builtInApps(bool ignoreManagers,
                                                    const std::vector<ExcludedApp>& installed,
                                                    const QStringList& excluded) {
    // With the switch off no manager is excluded as built in, so none may be listed as such.
    if (!ignoreManagers) return {};
    // Both sides are compared in normalised form: an entry the user stored as " Org.Example.Vault"
    // becomes "org.example.vault" and hides the installed manager of that id. It then shows once,
    // in the user's own list, where it can be removed.
    QSet<QString> byHand;
    for (const QString& id : excluded)
        byHand.insert(ClipboardFilter::normalized(id));
    std::vector<ExcludedApp> result;
    for (const ExcludedApp& app : installed)
        if (!byHand.contains(ClipboardFilter::normalized(app.bundleID))) result.push_back(app);
    return result;
}

// The order here is the order on the page. Each call creates new widgets that read the feature as
// they are built, so no pointer to a control may be kept from one rebuild to the next.
void ClipboardPage::rebuild() {
    replaceBody([this](QVBoxLayout& layout) {
        layout.addWidget(options());
        layout.addWidget(exclusions());
        layout.addWidget(shortcuts());
        layout.addWidget(panelKeys());
    });
}

QWidget* ClipboardPage::options() {
    auto* section = new KuvoSection(T("Options"), T("Saves text, images and files."));

    // The picker starts from the feature's current limit, and the chosen value comes back as a
    // QVariant holding one of these integers.
    auto* kept =
        new KuvoPicker({{20, QStringLiteral("20")}, {40, QStringLiteral("40")}, {100, QStringLiteral("100")}},
                       feature_.maxItems());
    kept->setObjectName(QStringLiteral("kuvo.clipboard.maxItems"));
    connect(kept, &KuvoPicker::chosen, this,
            [this](const QVariant& value) { feature_.setMaxItems(value.toInt()); });
    section->addRow(new SettingRow(T("Items kept"), T("How many copies to remember at most."), kept));

    // While the keyring gives no key nothing is written, so the page does not promise it.
    const QString persistSubtitle =
        feature_.historyMemoryOnly()
            ? T("The keyring gave no key, so the history and the pins stay in memory until the next start.")
            : T("Kept when the app quits (in your data folder, encrypted with a key in this computer's "
                "keyring). Off, it lives only in memory; pinned items are always saved, which is the point "
                "of "
                "pinning.");
    // The switch shows the stored choice even while the history is kept in memory only; just the
    // explanation beneath it changes.
    section->addRow(new SettingToggle(T("Save the history to disk"), persistSubtitle, feature_.persist(),
                                      [this](bool on) { feature_.setPersist(on); }));

    if (feature_.hasUnreadableHistory()) {
        auto* remove =
            new KuvoButtonStyle(T("Delete", QStringLiteral("Delete (history)")), KuvoControlSize::small);
        remove->setObjectName(QStringLiteral("kuvo.clipboard.deleteUnreadable"));
        // The flag is taken from what the store still lists after the deletion instead of simply
        // being cleared, so the row remains if a file could not be removed.
        connect(remove, &QAbstractButton::clicked, this, [this] {
            feature_.store().deleteUnreadable();
            feature_.setHasUnreadableHistory(!feature_.store().unreadableFiles().isEmpty());
        });
        section->addRow(new SettingRow(T("Part of the history couldn't be opened"),
                                       T("It was kept aside in the history folder and isn't read again (for "
                                         "example, if the keyring key was deleted)."),
                                       remove));
    }

    section->addRow(new SettingToggle(T("Pause the history"), T("While paused, nothing you copy is saved."),
                                      feature_.paused(), [this](bool on) { feature_.setPaused(on); }));
    // This switch also decides whether shortcuts() lists the plain-paste shortcut; the rebuild
    // after the change adds or drops that row.
    section->addRow(new SettingToggle(
        T("Paste as plain text"),
        T("Pastes just the text, without the fonts and colours of wherever you copied it from."),
        feature_.plainPasteEnabled(), [this](bool on) { feature_.setPlainPasteEnabled(on); }));
    section->addRow(new SettingToggle(
        T("Strip tracking from links when you copy them"),
        T("Removes utm_source, fbclid, Spotify's si and the like. Only when what you copied is a whole link, "
          "and it never touches parameters it doesn't know."),
        feature_.cleanURLs(), [this](bool on) { feature_.setCleanURLs(on); }));

    auto* clear = new KuvoButtonStyle(T("Clear history"), KuvoControlSize::small);
    clear->setObjectName(QStringLiteral("kuvo.clipboard.clear"));
    connect(clear, &QAbstractButton::clicked, this, [this] { feature_.clear(); });
    // The count is read while the section is built and stays right because itemsChanged asks for a
    // rebuild, also after the button has emptied the list.
    section->addRow(new SettingRow(
        Tn(qint64(feature_.items().size()), "%@ items in the history", qint64(feature_.items().size())),
        std::nullopt, clear));
    return section;
}

QWidget* ClipboardPage::exclusions() {
    auto* section = new KuvoSection(
        T("Apps that are never saved"),
        T("When you copy, it looks at which app is in front. Anything an app marks as confidential is never "
          "saved, "
          "list or no list; but when you copy from your manager's browser extension, the app in front is the "
          "browser."));
    // Managers that the user has excluded by hand are already taken out here, so the two loops
    // below don't show the same application twice.
    const auto builtIn = builtInApps(feature_.ignoreKnownPasswordManagers(),
                                     feature_.installedPasswordManagers(), feature_.excludedApps());
    QString subtitle =
        T("1Password, Bitwarden, KeePassXC, Enpass, Dashlane, LastPass, Secrets and Passwords and Keys.");
    // The added sentence announces the rows that follow, so it appears only when there are some.
    if (!builtIn.empty()) subtitle += QStringLiteral(" ") + T("Below, the ones you have installed.");
    section->addRow(new SettingToggle(T("Ignore password managers"), subtitle,
                                      feature_.ignoreKnownPasswordManagers(),
                                      [this](bool on) { feature_.setIgnoreKnownPasswordManagers(on); }));
    for (const ExcludedApp& app : builtIn)
        section->addRow(excludedAppRow(app, true, {}));
    // The id is copied into the callback: the list being walked is a temporary that is gone long
    // before the button can be clicked.
    for (const ExcludedApp& app : feature_.excludedAppEntries())
        section->addRow(
            excludedAppRow(app, false, [this, id = app.bundleID] { feature_.stopExcluding(id); }));

    auto* add = new QWidget;
    auto* row = new QHBoxLayout(add);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    // The hint appears only while the user's list is empty and takes the free width; otherwise a
    // stretch does, so the button sits at the right edge either way.
    if (feature_.excludedApps().isEmpty()) {
        auto* hint = new KuvoLabel(
            T("Add the apps whose copies should never be saved: your bank, work, whatever it is."),
            M::textSecondary(), clipboardSubtitleFont());
        hint->setWrapping(true);
        row->addWidget(hint, 1);
    } else {
        row->addStretch(1);
    }
    auto* button = new KuvoButtonStyle(T("Add app…"), KuvoControlSize::small);
    button->setObjectName(QStringLiteral("kuvo.clipboard.addApp"));
    connect(button, &QAbstractButton::clicked, this, &ClipboardPage::addExcludedApp);
    row->addWidget(button);
    section->addRow(add);
    return section;
}

void ClipboardPage::addExcludedApp() {
    // The answer can arrive after the settings page has been closed, so the callback holds the
    // feature and not the page. The QPointer turns null if the feature is destroyed first, and the
    // choice is then dropped.
    FilePicker::chooseApps(T("Choose the apps whose copies should never be saved to the history"),
                           T("Never save"), [feature = QPointer(&feature_)](const QStringList& paths) {
                               if (!feature) return;
                               for (const QString& path : paths) {
                                   // The desktop entry's id is its file name without ".desktop".
                                   const QFileInfo file(path);
                                   // The suffix is compared first, so files with another ending
                                   // aren't opened. A file that fails either test is skipped and
                                   // the others chosen with it are still added.
                                   if (file.suffix() != QLatin1String("desktop") ||
                                       !readsAsDesktopEntry(path))
                                       continue;
                                   // completeBaseName cuts only the last ending:
                                   // "org.example.Vault.desktop" gives "org.example.Vault",
                                   // whereas baseName would stop at the first dot and give "org".
                                   feature->excludeApp(file.completeBaseName());
                               }
                           });
}

QWidget* ClipboardPage::shortcuts() {
    auto* section = new KuvoSection(T("Shortcuts"));
    section->addRow(SettingRow::forShortcut(ClipboardFeature::historyShortcut(), shortcuts_));
    // The row follows the binding: the plain-paste shortcut is bound only while plain paste is on,
    // so a row for it at other times would offer a key that does nothing.
    if (feature_.plainPasteEnabled())
        section->addRow(SettingRow::forShortcut(ClipboardFeature::plainShortcut(), shortcuts_));
    return section;
}

// The pin and delete keys come from the same PanelKey constants as the hint in the panel's header,
// so the two agree. The other keys are written out as text in both places and have to be changed
// in each by hand.
QWidget* ClipboardPage::panelKeys() {
    auto* section = new KuvoSection(T("Inside the panel"));
    section->addRow(new ShortcutRow(T("Type"), T("searches what you copied")));
    section->addRow(new ShortcutRow(T("↑ ↓ or Super+1–9"), T("selects an item")));
    section->addRow(new ShortcutRow(QStringLiteral("↩"), T("pastes it where you were typing")));
    section->addRow(
        new ShortcutRow(shortcutText(PanelKey::pin), T("pins the item (always on top and saved to disk)")));
    section->addRow(new ShortcutRow(shortcutText(PanelKey::removal), T("deletes the selected item")));
    return section;
}

} // namespace kuvo
