// A small program for the notch's desktop tests: a window titled "kuvo drag source" that starts dragging
// a file on every left press, as a file manager does: its URL, with its path as text beside it. An
// argument with "://" is dragged as that URL instead, as a browser drags a link.
//
//   drag_source_fixture FILE|URL [--geometry WxH+X+Y]

#include <QApplication>
#include <QCommandLineParser>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QString file) : file_(std::move(file)) {
        setWindowTitle(QStringLiteral("kuvo drag source"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* data = new QMimeData;
        data->setUrls({file_.contains(QStringLiteral("://")) ? QUrl(file_) : QUrl::fromLocalFile(file_)});
        data->setText(file_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption geometry(QStringLiteral("geometry"), QStringLiteral("window geometry"),
                                      QStringLiteral("WxH+X+Y"), QStringLiteral("300x200+200+400"));
    parser.addOption(geometry);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the file dragged"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    DragSource window(parser.positionalArguments().first());
    const QStringList parts = parser.value(geometry).split(QRegularExpression(QStringLiteral("[x+]")));
    if (parts.size() == 4)
        window.setGeometry(parts[2].toInt(), parts[3].toInt(), parts[0].toInt(), parts[1].toInt());
    window.show();
    return app.exec();
}
