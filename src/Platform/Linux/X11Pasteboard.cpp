#include "Platform/Linux/X11Pasteboard.h"

#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XSelectionReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QVariant>

#include <xcb/xfixes.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// An owner gets this long to answer each request, and a whole read this long.
constexpr auto requestBound = 1s;
constexpr auto readBound = 3s;

// Text targets, best first.
const QByteArrayList textTargets{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};

// The worker thread's object: owns the reader, which must stay on that thread.
class PasteboardWorker : public QObject {
public:
    PasteboardContent read(bool textOnly) {
        if (!reader_) reader_ = std::make_unique<XSelectionReader>();
        PasteboardContent content;
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = [&] {
            return std::min(std::chrono::steady_clock::now() + requestBound, start + readBound);
        };
        for (const QByteArray& target : reader_->targets(deadline()))
            content.types.append(QString::fromLatin1(target));
        const auto offered = [&](const QByteArray& target) {
            return content.types.contains(QString::fromLatin1(target));
        };
        if (!textOnly && offered("text/uri-list"))
            if (const auto list = reader_->fetch("text/uri-list", Pasteboard::maxTextBytes, deadline()))
                content.files = X11Pasteboard::fileUrls(*list);
        for (const QByteArray& target : textTargets) {
            if (!offered(target)) continue;
            bool cut = false;
            auto bytes = reader_->fetch(target, Pasteboard::maxTextBytes, deadline(), &cut);
            if (!bytes) break;
            if (cut) {
                // Whole characters only: drop a sequence the bound split.
                qsizetype end = bytes->size();
                while (end > 0 && (static_cast<unsigned char>(bytes->at(end - 1)) & 0xC0) == 0x80)
                    --end;
                if (end > 0 && static_cast<unsigned char>(bytes->at(end - 1)) >= 0xC0) --end;
                bytes->truncate(end);
            }
            content.textCut = cut;
            content.text = target == "STRING" ? QString::fromLatin1(*bytes) : QString::fromUtf8(*bytes);
            break;
        }
        if (textOnly) return content;
        const auto readable = QImageReader::supportedMimeTypes();
        QByteArrayList images{"image/png"};
        for (const QString& type : content.types)
            if (type.startsWith(QLatin1String("image/")) && readable.contains(type.toLatin1()))
                images.append(type.toLatin1());
        for (const QByteArray& type : images) {
            if (!offered(type)) continue;
            if (auto bytes = reader_->fetch(type, Pasteboard::maxImageBytes, deadline()))
                content.image = PasteboardImage{std::move(*bytes), type};
            break;
        }
        return content;
    }

private:
    std::unique_ptr<XSelectionReader> reader_;
};

} // namespace

X11Pasteboard::X11Pasteboard(std::shared_ptr<XConnection> x, QObject* parent)
    : Pasteboard(parent), x_(std::move(x)) {
    auto* worker = new PasteboardWorker;
    worker->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    worker_ = worker;
    thread_.setObjectName(QStringLiteral("kuvo.pasteboard"));
    thread_.start();

    if (const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>())
            // No connection on the offscreen platform the snapshot renderer uses.
            if (xcb_connection_t* const toolkit = x11->connection())
                if (const xcb_setup_t* setup = xcb_get_setup(toolkit)) {
                    toolkitBase_ = setup->resource_id_base;
                    toolkitMask_ = setup->resource_id_mask;
                }
    if (!x_ || !x_->isAvailable()) return;
    const auto xfixes = x_->xfixes();
    clipboard_ = x_->atom("CLIPBOARD");
    if (!xfixes || clipboard_ == XCB_ATOM_NONE) return;
    owners_ = x_->subscribe(XEventFilter::ofType(xfixes->firstEvent + XCB_XFIXES_SELECTION_NOTIFY),
                            [this](const xcb_generic_event_t& event) { ownerChanged(event); });
    xcb_xfixes_select_selection_input(x_->get(), x_->root(), clipboard_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    x_->flush();
}

X11Pasteboard::~X11Pasteboard() {
    if (owners_.isActive()) {
        owners_.reset();
        xcb_xfixes_select_selection_input(x_->get(), x_->root(), clipboard_, 0);
        x_->flush();
    }
    thread_.quit();
    thread_.wait();
}

void X11Pasteboard::ownerChanged(const xcb_generic_event_t& event) {
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != clipboard_ || notify.owner == XCB_NONE) return;
    // Our own writes moved the count as they were made.
    if (toolkitMask_ != 0 && (notify.owner & ~toolkitMask_) == toolkitBase_) return;
    ++count_;
    Q_EMIT changed();
}

void X11Pasteboard::readOnWorker(bool textOnly, std::function<void(PasteboardContent)> done) {
    QMetaObject::invokeMethod(
        worker_,
        [worker = static_cast<PasteboardWorker*>(worker_), textOnly, self = this, done = std::move(done)] {
            PasteboardContent content = worker->read(textOnly);
            // The backend waits for this thread before it goes, so it is still there to post to.
            QMetaObject::invokeMethod(
                self, [done, content = std::move(content)]() mutable { done(std::move(content)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void X11Pasteboard::read(std::function<void(PasteboardContent)> done) {
    readOnWorker(false, std::move(done));
}

void X11Pasteboard::readText(std::function<void(std::optional<QString>)> done) {
    readOnWorker(true, [done = std::move(done)](PasteboardContent content) { done(content.text); });
}

QList<QUrl> X11Pasteboard::fileUrls(const QByteArray& uriList) {
    QList<QUrl> urls;
    for (const QByteArray& raw : uriList.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
        urls.append(url);
    }
    return urls;
}

void X11Pasteboard::write(QMimeData* data) {
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data, QClipboard::Clipboard);
    else
        delete data;
    ++count_;
}

void X11Pasteboard::writeText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    write(data);
}

void X11Pasteboard::writeSelectionText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard(); clipboard && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

void X11Pasteboard::writeImage(const QImage& image) {
    auto* data = new QMimeData;
    data->setImageData(image);
    write(data);
}

namespace {

// PNG bytes as they are, and a TIFF made from them the first time a reader asks for one.
class LazyTiffMimeData final : public QMimeData {
public:
    explicit LazyTiffMimeData(QByteArray png) : png_(std::move(png)) {}

    QStringList formats() const override {
        return {QStringLiteral("image/png"), QStringLiteral("image/tiff")};
    }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (type == QLatin1String("image/png")) return png_;
        if (type != QLatin1String("image/tiff")) return {};
        if (tiff_.isEmpty()) {
            QImage image;
            if (!image.loadFromData(png_, "PNG")) return {};
            QBuffer buffer(&tiff_);
            buffer.open(QIODevice::WriteOnly);
            // Without the image-formats plugin there is no TIFF writer: the reader gets nothing.
            if (!image.save(&buffer, "TIFF")) tiff_.clear();
        }
        return tiff_.isEmpty() ? QVariant() : QVariant(tiff_);
    }

private:
    QByteArray png_;
    mutable QByteArray tiff_;
};

} // namespace

void X11Pasteboard::writePng(const QByteArray& png) {
    write(new LazyTiffMimeData(png));
}

void X11Pasteboard::writeFiles(const QList<QUrl>& files) {
    auto* data = new QMimeData;
    data->setUrls(files);
    // File managers paste copied files from this type.
    QByteArray gnome = "copy";
    for (const QUrl& url : files)
        gnome += '\n' + url.toEncoded();
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    write(data);
}

} // namespace kuvo
