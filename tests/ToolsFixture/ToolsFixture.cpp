// The screen tools' other program, for the desktop tests: colour blocks and a two-line text painted at
// fixed places, and a line edit. Its title is "<label>|" followed by what was typed, "[click]" for each
// click on the painted area and "[shift-quit]" for each Ctrl+Shift+Q. Ctrl+Q quits it.
//
//   tools_fixture --label NAME [--fullscreen]

#include <QApplication>
#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

namespace {

// Where everything lies, in window pixels; the tests read the same numbers.
struct Block {
    QRect rect;
    QColor color;
};
const Block fixtureBlocks[] = {{{0, 0, 120, 80}, QColor(0x3A, 0x7B, 0xD5)},
                               {{120, 0, 120, 80}, QColor(0xFF, 0x00, 0x00)},
                               {{240, 0, 120, 80}, QColor(0x00, 0xA8, 0x6B)},
                               {{360, 0, 120, 80}, QColor(0xFF, 0xD4, 0x00)}};
const QRect fixtureText{0, 100, 900, 200};

class Canvas : public QWidget {
public:
    explicit Canvas(QString label) : label_(std::move(label)) {
        edit_ = new QLineEdit(this);
        edit_->setGeometry(0, 320, 400, 32);
        connect(edit_, &QLineEdit::textChanged, this, [this] { retitle(); });
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
        connect(quit, &QShortcut::activated, qApp, &QApplication::quit);
        auto* shiftQuit = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q), this);
        connect(shiftQuit, &QShortcut::activated, this, [this] { note(QStringLiteral("[shift-quit]")); });
        retitle();
        edit_->setFocus();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (const Block& block : fixtureBlocks)
            painter.fillRect(block.rect, block.color);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(fixtureText.adjusted(20, 20, 0, -100), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("The quick brown fox jumps"));
        painter.drawText(fixtureText.adjusted(20, 100, 0, -20), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Mañana habrá café en la estación"));
    }
    void mousePressEvent(QMouseEvent* event) override {
        note(QStringLiteral("[click]"));
        event->accept();
    }

private:
    void note(const QString& what) {
        notes_ += what;
        retitle();
    }
    void retitle() { setWindowTitle(label_ + QLatin1Char('|') + edit_->text() + notes_); }

    QString label_;
    QString notes_;
    QLineEdit* edit_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--label"));
    Canvas canvas(at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QStringLiteral("tools"));
    canvas.resize(920, 380);
    if (arguments.contains(QStringLiteral("--fullscreen")))
        canvas.showFullScreen();
    else
        canvas.show();
    return app.exec();
}
