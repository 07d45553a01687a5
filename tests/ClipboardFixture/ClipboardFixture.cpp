// A small program for the clipboard desktop tests: a line edit whose window title follows its text
// ("<prefix>|<text>"), so a test reads what was pasted into it from the title. Its title starts with --label.
// With --concealed TEXT it also offers TEXT on the clipboard marked as a password manager's secret; with
// --html HTML it offers rich text with its plain form. It keeps the clipboard until it ends.

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QMimeData>
#include <QTextDocumentFragment>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption concealed(QStringLiteral("concealed"), QStringLiteral("secret text"),
                                       QStringLiteral("text"));
    const QCommandLineOption html(QStringLiteral("html"), QStringLiteral("rich text"),
                                  QStringLiteral("html"));
    const QCommandLineOption title(QStringLiteral("label"), QStringLiteral("title prefix"),
                                   QStringLiteral("prefix"), QStringLiteral("fixture"));
    parser.addOptions({concealed, html, title});
    parser.process(app);

    const QString prefix = parser.value(title) + QStringLiteral("|");
    QLineEdit edit;
    edit.setMinimumWidth(360);
    edit.setWindowTitle(prefix);
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     [&](const QString& text) { edit.setWindowTitle(prefix + text); });
    edit.show();

    if (parser.isSet(concealed)) {
        auto* data = new QMimeData;
        data->setText(parser.value(concealed));
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
    } else if (parser.isSet(html)) {
        auto* data = new QMimeData;
        data->setHtml(parser.value(html));
        data->setText(QTextDocumentFragment::fromHtml(parser.value(html)).toPlainText());
        QGuiApplication::clipboard()->setMimeData(data);
    }
    return app.exec();
}
