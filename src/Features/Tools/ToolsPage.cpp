/*
 * Builds the tools module's settings page from the feature's current state and sends what the user
 * does back to the feature. Buttons, switches and the slider call ToolsFeature, and its
 * stateChanged signal brings the result back: the page then either rebuilds its body or, while the
 * slider is being dragged, refreshes just the dimmer's label. The slider and label pointers are
 * the only widgets kept between calls; rebuild() clears them and dimming() sets them again.
 */
#include "Features/Tools/ToolsPage.h"

#include "Features/Tools/ToolsFeature.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/PermissionRow.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/ShortcutRow.h"
#include "KuvoKit/SymbolView.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace kuvo {
namespace {

namespace M = KuvoSettingsMetrics;

constexpr int toolsSliderSteps = 800; // the slider's 0…0.8 in thousandths

// Finds the binding whose key matches and formats its fallback combination for use inside a
// sentence. An unknown key gives an empty string, so a mistyped one shows up as a text with
// nothing where the keys belong.
QString toolsKeys(const char* key) {
    for (const ShortcutBinding& binding : ToolsFeature::shortcuts())
        if (binding.key == QLatin1String(key)) return shortcutText(binding.fallback);
    return {};
}

// Creates a small button with no parent; the row it is handed to places it in the page. `context`
// is the receiver of the connection, so `run` is no longer called once that object is destroyed.
KuvoButtonStyle* toolsButton(const QString& title, const char* name, bool enabled, std::function<void()> run,
                             QObject* context) {
    auto* button = new KuvoButtonStyle(title, KuvoControlSize::small);
    button->setObjectName(QString::fromUtf8(name));
    button->setEnabled(enabled);
    QObject::connect(button, &QAbstractButton::clicked, context, std::move(run));
    return button;
}

} // namespace

ToolsPage::ToolsPage(ToolsFeature& feature, ShortcutStore& shortcuts, bool screenGranted, bool axGranted,
                     std::function<void()> grantScreenRecording, bool drawEnabled, QWidget* parent)
    : KuvoModulePage(feature, SettingsPage::tools, drawEnabled, parent), feature_(feature),
      shortcuts_(shortcuts), screenGranted_(screenGranted), axGranted_(axGranted),
      grantScreenRecording_(std::move(grantScreenRecording)) {
    // The virtual call reaches this class's own rebuild(), as the object is already a ToolsPage
    // here. Building first means that the feature's signals only ever find a page with its body in
    // place.
    rebuild();
    connect(&feature_, &ToolsFeature::stateChanged, this, &ToolsPage::stateChanged);
}

// Cuts the percentage instead of rounding it: a level of 0.255 gives 25.5 and shows as 25. The
// sign is the typographic minus U+2212, not a hyphen.
QString ToolsPage::levelLabel(double level) {
    if (level < ScreenDimmer::offBelow) return T("Normal");
    return QStringLiteral("\u2212%1 %").arg(static_cast<qint64>(std::trunc(level * 100)));
}

// Replacing the body in mid-drag would take away the slider under the pointer. A change that
// arrives with the slider not held down, such as a dimming shortcut or an arrow key, goes through
// a rebuild.
void ToolsPage::stateChanged() {
    // A drag of the slider changes the level many times: the slider follows and the page stays.
    if (slider_ && slider_->isSliderDown()) {
        levelLabel_->setText(levelLabel(feature_.dimLevel()));
        return;
    }
    scheduleRebuild();
}

void ToolsPage::rebuild() {
    // Cleared before the body is replaced, so that neither pointer is left on a widget of the old
    // body. They stay null until dimming() runs, which is why stateChanged() tests the slider
    // first.
    slider_ = nullptr;
    levelLabel_ = nullptr;
    replaceBody([this](QVBoxLayout& layout) {
        // The grant is the value given to the constructor; a rebuild does not ask for it again.
        if (!screenGranted_)
            layout.addWidget(permissionSection(PermissionRow::Kind::screenRecording, grantScreenRecording_));
        layout.addWidget(included());
        layout.addWidget(dimming());
        layout.addWidget(shortcutSection());
    });
}

QWidget* ToolsPage::included() {
    auto* section = new KuvoSection(T("What's included"));
    // Said only where the platform can withhold the grant.
    const bool always = feature_.permissionsAlwaysGranted();
    // Adds the sentence about Accessibility after a space, or returns the text untouched where the
    // platform grants everything.
    const auto needsAccessibility = [always](const QString& text) {
        return always ? text : text + QLatin1Char(' ') + T("Needs Accessibility.");
    };
    // The click handlers below capture this by reference and run long after the function has
    // returned. That works because it refers to the feature itself, not to a local object, so the
    // feature has to outlive the page.
    ToolsFeature& tools = feature_;
    // Takes a pointer to a ToolsFeature method, so every capture tool gets the same button. These
    // buttons stay enabled whatever was granted.
    const auto tryIt = [&](const char* name, void (ToolsFeature::*action)()) {
        return toolsButton(
            T("Try it"), name, true, [&tools, action] { (tools.*action)(); }, this);
    };
    section->addRow(
        new SettingRow(T("Capture an area"),
                       T("%@: select an area and the image goes to the clipboard, ready to paste.",
                         toolsKeys("tools.capture")),
                       tryIt("kuvo.tools.tryCapture", &ToolsFeature::captureArea)));
    // The keys are passed twice because the sentence has two %@ marks, one to start and one to
    // finish. A translation needs both marks as well.
    section->addRow(new SettingRow(
        T("Scrolling capture"),
        needsAccessibility(T("%@: select the area that scrolls (a web page, a long "
                             "chat) and scroll through it yourself, down or up, at "
                             "your own pace: Kuvo Control stitches it into one "
                             "image. “Done” (or %@ again) to finish; Esc cancels.",
                             toolsKeys("tools.scrollCapture"), toolsKeys("tools.scrollCapture"))),
        tryIt("kuvo.tools.tryScroll", &ToolsFeature::captureScrolling)));
    section->addRow(new SettingRow(
        T("Copy text from the screen"),
        T("%@: select any area (an image, a video, an app that won't let you copy) and the text goes to the "
          "clipboard.",
          toolsKeys("tools.ocr")),
        tryIt("kuvo.tools.tryText", &ToolsFeature::captureText)));
    section->addRow(
        new SettingRow(T("Copy a colour from the screen"),
                       T("%@: click any point and its colour goes to the clipboard as hex (#3A7BD5).",
                         toolsKeys("tools.color")),
                       tryIt("kuvo.tools.tryColour", &ToolsFeature::pickColour)));
    // The title names what a click will do, so it is the opposite of the current state. It changes
    // when the toggle's stateChanged rebuilds the page.
    section->addRow(new SettingRow(
        T("Mute the microphone"),
        T("%@ in any app (video calls). Changes the system's default microphone.", toolsKeys("tools.mic")),
        toolsButton(
            feature_.microphoneMuted() ? T("Turn on") : T("Mute"), "kuvo.tools.microphone", true,
            [&tools] { tools.toggleMicrophone(); }, this)));
    // The 30 seconds are written out in both texts and must be kept equal to
    // ToolsFeature::lockSeconds by hand. Without the Accessibility grant the button is disabled.
    section->addRow(new SettingRow(
        T("Lock the keyboard to clean it"),
        needsAccessibility(T("%@: 30 seconds during which no key does anything; a click unlocks it.",
                             toolsKeys("tools.lock"))),
        toolsButton(
            T("Lock for 30 s"), "kuvo.tools.lock", axGranted_, [&tools] { tools.lockKeyboard(); }, this)));

    auto* guard =
        new SettingToggle(T("Prevent quitting apps by accident"),
                          needsAccessibility(T("Ctrl+Q only quits the app if you hold it for half a "
                                               "second; a quick tap does nothing.")),
                          feature_.quitGuardEnabled(), [&tools](bool on) { tools.setQuitGuardEnabled(on); });
    guard->toggle()->setObjectName(QStringLiteral("kuvo.tools.quitGuard"));
    // Without the grant the switch still shows the stored choice but can't be changed.
    guard->toggle()->setEnabled(axGranted_);
    section->addRow(guard);

    // Not offered on a desktop without a setting for its icons.
    if (!feature_.desktopIconsAvailable()) return section;
    // The switch only asks for a change; it then shows what the desktop reads back.
    auto* icons =
        new SettingToggle(T("Hide desktop icons"),
                          T("For presentations and clean screenshots. The file manager that draws the "
                            "desktop follows it at once."),
                          feature_.desktopIconsHidden(), [&tools](bool) { tools.toggleDesktopIcons(); });
    icons->toggle()->setObjectName(QStringLiteral("kuvo.tools.desktopIcons"));
    // This row has to stay the last one: the early return above would also skip any row added
    // after it.
    section->addRow(icons);
    return section;
}

// Besides returning the section, this sets slider_ and levelLabel_, which stateChanged() uses
// during a drag.
QWidget* ToolsPage::dimming() {
    auto* section = new KuvoSection(
        T("Brightness below the minimum"),
        T("At night, the lowest backlight can still be too much. This darkens the screens further without "
          "touching the backlight: with a compositing window manager it lays a black veil over everything "
          "(the "
          "veil shows in screenshots), otherwise it lowers the screens' colour ramps. Going above the "
          "maximum "
          "isn't possible without special hardware, so that isn't here."));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("sun.min.fill"), M::textSecondary(), 14));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("kuvo.tools.dimLevel"));
    slider_->setRange(0, toolsSliderSteps);
    // Set before the signal is connected; otherwise each rebuild would send the level back to the
    // feature as if the user had moved the slider. Rounding matters because levels are fractions:
    // 0.7999999 gives 799.9999, which becomes 800, where a plain cast would give 799.
    slider_->setValue(static_cast<int>(std::lround(feature_.dimLevel() * 1000)));
    // Turns thousandths back into a level, so position 300 becomes 0.3. The label isn't touched
    // here: it follows through the feature's stateChanged.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { feature_.setDimLevel(static_cast<double>(value) / 1000.0); });
    row->addWidget(slider_, 1);
    row->addWidget(new SymbolView(QStringLiteral("sun.max.fill"), M::textSecondary(), 14));
    auto* label =
        new KuvoLabel(levelLabel(feature_.dimLevel()), M::textSecondary(), kuvoFont(12, QFont::Normal, true));
    label->setObjectName(QStringLiteral("kuvo.tools.dimLabel"));
    // The minimum width keeps the slider from stretching and shrinking as short texts of different
    // lengths replace each other.
    label->setMinimumWidth(58);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    levelLabel_ = label;
    row->addWidget(label);
    column->addLayout(row);

    auto* keys = new KuvoLabel(
        T("%@ dims and %@ brightens, from any app.", toolsKeys("tools.dimDown"), toolsKeys("tools.dimUp")),
        M::textSecondary(), kuvoFont(11));
    keys->setWrapping(true);
    column->addWidget(keys);
    section->addRow(content);
    return section;
}

QWidget* ToolsPage::shortcutSection() {
    auto* section = new KuvoSection(T("Shortcuts"),
                                    T("Click a shortcut and type the one you want. Esc cancels and Backspace "
                                      "leaves it with none, in case you'd rather keep that combination for "
                                      "another app."));
    // The rows follow the order of the feature's own list, so a binding added there appears here
    // with no change to this page. Each row edits its binding through the shared store.
    for (const ShortcutBinding& binding : ToolsFeature::shortcuts()) {
        SettingRow* row = SettingRow::forShortcut(binding, shortcuts_);
        // The whole key goes into the name: "tools.ocr" gives "kuvo.tools.shortcut.tools.ocr".
        row->control()->setObjectName(QStringLiteral("kuvo.tools.shortcut.") + binding.key);
        section->addRow(row);
    }
    // Holding Ctrl+Q belongs to the quit guard and isn't one of the bindings, so this row is fixed
    // text with no store behind it.
    section->addRow(
        new ShortcutRow(T("Ctrl+Q held"), T("Quit the app only if you hold it for half a second")));
    return section;
}

} // namespace kuvo
