/*
 * Records a shortcut for one binding and shows its state. A click on the button puts an event
 * filter on the whole application; a fresh key press then goes through decide, whose outcome
 * cancels, clears, stores or keeps waiting. Writes go to the ShortcutStore, and the store's two
 * signals bring both the recorder and the row around it back to refresh, which rebuilds what is
 * shown from the store. The store is held by reference, so it must outlive these widgets.
 */
#include "KuvoKit/ShortcutRecorder.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/SymbolView.h"
#include "KuvoKit/Symbols.h"
#include "Platform/KeyCodes.h"
#include "Support/Defaults.h"
#include "Support/ShortcutStore.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kuvo {

namespace {

KuvoAdaptiveColor shortcutHeldColor() {
    return {QColor(0xFF, 0x9F, 0x0A), QColor(0xFF, 0x95, 0x00)};
}

QString recorderHint() {
    return T("Click it and type the shortcut you want. Esc cancels, Backspace leaves it with none.");
}

QString shortcutHeldText() {
    return T("Another app already owns this shortcut, so Kuvo Control couldn't claim it. Give it a "
             "different one "
             "and it'll work.");
}

} // namespace

ShortcutRecorder::Outcome ShortcutRecorder::decide(std::optional<std::uint32_t> keyCode,
                                                   std::uint32_t modifiers, bool anyFlag) {
    // The order of the tests matters. Escape comes first, so it cancels with modifiers held too.
    // Backspace clears just when bare: with Command it falls through and can be recorded, and with
    // Shift alone it ends as Ignore at the next test.
    if (keyCode == escapeKeyCode) return Cancel{};
    if (keyCode == deleteKeyCode && !anyFlag) return Clear{};
    if ((modifiers & (Shortcut::command | Shortcut::option | Shortcut::control)) == 0) return Ignore{};
    // A shortcut needs a known key as well as Command, Option or Control; a key code that is
    // missing or has no name keeps the recorder waiting.
    if (!keyCode || !Shortcut::name(*keyCode)) return Ignore{};
    return Shortcut{*keyCode, modifiers};
}

ShortcutRecorder::ShortcutRecorder(ShortcutBinding binding, ShortcutStore& store, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), store_(store) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    button_ = new QPushButton(this);
    button_->setFont(kuvoFont(11.5, QFont::DemiBold, true));
    button_->setMinimumWidth(92);
    button_->setToolTip(recorderHint());
    // Clicking leaves keyboard focus where it was; recording doesn't need it, since the filter
    // sits on the application.
    button_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button_);
    reset_ = new QToolButton(this);
    reset_->setIcon(Symbols::icon(QStringLiteral("arrow.uturn.backward"),
                                  KuvoSettingsMetrics::textSecondary().resolve(this), 14));
    reset_->setAutoRaise(true);
    reset_->setToolTip(T("Back to the default shortcut"));
    row->addWidget(reset_);
    connect(button_, &QPushButton::clicked, this,
            [this] { recording_ ? stopRecording() : startRecording(); });
    connect(reset_, &QToolButton::clicked, this, [this] { store_.reset(binding_); });
    connect(&store_, &ShortcutStore::changed, this, &ShortcutRecorder::refresh);
    connect(&store_, &ShortcutStore::unavailableChanged, this, &ShortcutRecorder::refresh);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    // Runs while the child buttons still exist, as stopRecording refreshes them; the QWidget base
    // deletes them afterwards.
    stopRecording();
}

bool ShortcutRecorder::isHeld() const {
    return store_.unavailable().contains(binding_.key);
}

QString ShortcutRecorder::labelText() const {
    if (recording_) return T("Type it…");
    const auto shortcut = store_.shortcut(binding_);
    return shortcut ? shortcutText(*shortcut) : T("None");
}

void ShortcutRecorder::startRecording() {
    if (recording_) return;
    recording_ = true;
    qApp->installEventFilter(this);
    refresh();
}

void ShortcutRecorder::stopRecording() {
    // hideEvent and the destructor call this whether or not recording is on, so the idle case must
    // do nothing.
    if (!recording_) return;
    qApp->removeEventFilter(this);
    recording_ = false;
    refresh();
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    // A hidden recorder would go on swallowing the program's keys, with no button in sight to stop
    // it.
    stopRecording();
    QWidget::hideEvent(event);
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!recording_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) return true;
    // Mouse events pass through, which lets a second click on the button end the recording with
    // the store untouched.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // Every key press is taken while recording; the same press reaches the filter once per receiver up
    // the parent chain, so only the first is acted on.
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key held down since before the click, or held on after an ignored press, repeats; repeats
    // are swallowed without being recorded.
    if (key->isAutoRepeat()) return true;
    const auto code = KeyCodes::code(static_cast<Qt::Key>(key->key()));
    const std::uint32_t modifiers = Shortcut::modifiersFromQt(key->modifiers());
    const bool anyFlag = key->modifiers() != Qt::NoModifier;
    const Outcome outcome = decide(code, modifiers, anyFlag);
    if (std::holds_alternative<Cancel>(outcome)) {
        stopRecording();
    } else if (std::holds_alternative<Clear>(outcome)) {
        stopRecording();
        store_.set(std::nullopt, binding_);
    } else if (const auto* shortcut = std::get_if<Shortcut>(&outcome)) {
        // Recording ends before the store is written, so a refresh set off by the store's signal
        // already shows the stored shortcut and not the typing prompt. Ignore matches no branch
        // and leaves recording on.
        stopRecording();
        store_.set(*shortcut, binding_);
    }
    return true;
}

void ShortcutRecorder::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The text colour was resolved for the look of its time.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void ShortcutRecorder::refresh() {
    button_->setText(labelText());
    // Every row that shows a shortcut marks one another program holds, not only the rows with a warning.
    const bool held = !recording_ && isHeld();
    // Held is false while recording, so the accent colour, no icon and the plain hint go together.
    // The palette set is the button's own, so its PaletteChange goes to the button and doesn't
    // call changeEvent here again.
    QPalette p = button_->palette();
    p.setColor(QPalette::ButtonText, recording_ ? Brand::accent()
                                     : held     ? shortcutHeldColor().resolve(this)
                                                : KuvoSettingsMetrics::textPrimary().resolve(this));
    button_->setPalette(p);
    button_->setIcon(held ? Symbols::icon(QStringLiteral("exclamationmark.triangle.fill"),
                                          shortcutHeldColor().resolve(this), 12)
                          : QIcon());
    button_->setToolTip(held ? shortcutHeldText() : recorderHint());
    reset_->setVisible(store_.hasOverride(binding_));
}

ShortcutSettingRow::ShortcutSettingRow(ShortcutBinding binding, ShortcutStore& store, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), store_(store) {
    // The parameter has been moved from by now, so everything below must read binding_.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 1);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(new KuvoLabel(binding_.title, KuvoSettingsMetrics::textPrimary(), kuvoFont(13), this), 1);
    top->addSpacing(12);
    recorder_ = new ShortcutRecorder(binding_, store_, this);
    top->addWidget(recorder_);
    column->addLayout(top);
    warningLine_ = new QWidget(this);
    auto* line = new QHBoxLayout(warningLine_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    const KuvoAdaptiveColor orange = shortcutHeldColor();
    line->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), orange, 12, warningLine_),
                    0, Qt::AlignTop);
    warningText_ = new KuvoLabel(QString(), orange, KuvoRow::subtitleFont(), warningLine_);
    warningText_->setWrapping(true);
    line->addWidget(warningText_, 1);
    column->addWidget(warningLine_);
    connect(&store_, &ShortcutStore::changed, this, &ShortcutSettingRow::refresh);
    connect(&store_, &ShortcutStore::unavailableChanged, this, &ShortcutSettingRow::refresh);
    refresh();
}

QString ShortcutSettingRow::warning() const {
    // A clash inside the program is reported ahead of an unavailable shortcut, so when both are
    // true only the clash shows.
    if (const auto other = store_.conflict(binding_))
        return T("Clashes with “%@”, inside Kuvo Control. Give one of the two a different shortcut.",
                 other->title);
    if (store_.unavailable().contains(binding_.key)) return shortcutHeldText();
    return {};
}

void ShortcutSettingRow::refresh() {
    const QString text = warning();
    warningText_->setText(text);
    // Hiding the container takes the triangle away with the text, and the column layout gives its
    // space back.
    warningLine_->setVisible(!text.isEmpty());
}

} // namespace kuvo
