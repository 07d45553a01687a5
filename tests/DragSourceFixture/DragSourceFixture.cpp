// A small program for the notch's desktop tests: a window titled "kuvo drag source" that starts dragging
// a file on every left press, as a file manager does: its URL, with its path as text beside it. An
// argument with "://" is dragged as that URL instead, as a browser drags a link. Each answer of a drop
// target is printed as "status 1" (it takes the drop) or "status 0", so a test can release the button
// once the target has said yes; the target's word that it is done with the drop (and so with reading the
// dragged data from this program) as "finished".
//
//   drag_source_fixture FILE|URL [--geometry WxH+X+Y]

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCommandLineParser>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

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

class TargetReport : public QAbstractNativeEventFilter {
public:
    TargetReport(xcb_atom_t status, xcb_atom_t finished) : status_(status), finished_(finished) {}
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type == status_)
            std::printf("status %u\n", client->data.data32[1] & 1u);
        else if (client->type == finished_)
            std::printf("finished\n");
        std::fflush(stdout);
        return false;
    }

private:
    xcb_atom_t status_;
    xcb_atom_t finished_;
};

xcb_atom_t atom(const char* name) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return XCB_NONE;
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return found;
}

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

    TargetReport report(atom("XdndStatus"), atom("XdndFinished"));
    app.installNativeEventFilter(&report);
    DragSource window(parser.positionalArguments().first());
    const QStringList parts = parser.value(geometry).split(QRegularExpression(QStringLiteral("[x+]")));
    if (parts.size() == 4)
        window.setGeometry(parts[2].toInt(), parts[3].toInt(), parts[0].toInt(), parts[1].toInt());
    window.show();
    return app.exec();
}
