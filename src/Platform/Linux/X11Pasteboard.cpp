#include "Platform/Linux/X11Pasteboard.h"

#include "Platform/Linux/XSelectionReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>
#include <QVariant>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// An owner gets this long to answer each request, and a whole read this long.
constexpr auto requestBound = 1s;
constexpr auto readBound = 3s;

// Text targets, best first.
const QByteArrayList textTargets{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT"};

// The worker thread's object: owns the reader, which stays on that thread once the worker moved there.
class PasteboardWorker : public QObject {
public:
    PasteboardWorker() : reader_(std::make_unique<XSelectionReader>()) {}

    bool followOwners() { return reader_->followOwners(); }

    // On the worker's thread: each new owner that is not `ours` is read as it comes and given to `copied`.
    void watch(std::function<bool(xcb_window_t)> ours, std::function<void(PasteboardContent)> copied) {
        ours_ = std::move(ours);
        copied_ = std::move(copied);
        notifier_ = std::make_unique<QSocketNotifier>(reader_->fileDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readNewOwners(); });
        readNewOwners();
    }

    // A read's own waits take in announcements the socket no longer signals: they are read after it.
    void readNewOwners() {
        if (!copied_) return;
        for (auto owners = reader_->newOwners(); !owners.empty(); owners = reader_->newOwners())
            // Every owner before the last has been replaced already: only the last can still be read.
            if (const xcb_window_t last = owners.back(); last != XCB_NONE && !ours_(last))
                copied_(read(false));
    }

    PasteboardContent read(bool textOnly) {
        PasteboardContent content;
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = [&] {
            return std::min(std::chrono::steady_clock::now() + requestBound, start + readBound);
        };
        // UTF-8 text, what nearly every copy offers, is asked for with the targets.
        auto [targets, utf8] = reader_->targetsAnd("UTF8_STRING", Pasteboard::maxTextBytes, deadline());
        for (const QByteArray& target : targets)
            content.types.append(QString::fromLatin1(target));
        const auto offered = [&](const QByteArray& target) {
            return content.types.contains(QString::fromLatin1(target));
        };
        if (!textOnly && offered("text/uri-list"))
            if (const auto list = reader_->fetch("text/uri-list", Pasteboard::maxTextBytes, deadline()))
                content.files = X11Pasteboard::fileUrls(*list);
        for (const QByteArray& target : textTargets) {
            if (!offered(target)) continue;
            if (target == "UTF8_STRING" && utf8) {
                content.text = QString::fromUtf8(*utf8);
                break;
            }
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
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<bool(xcb_window_t)> ours_;
    std::function<void(PasteboardContent)> copied_;
};

} // namespace

X11Pasteboard::X11Pasteboard(QObject* parent) : Pasteboard(parent) {
    auto* worker = new PasteboardWorker;
    following_ = worker->followOwners();
    worker->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    worker_ = worker;
    thread_.setObjectName(QStringLiteral("kuvo.pasteboard"));
    thread_.start();
    if (!following_) return;

    // Our own writes go through the toolkit, whose clipboard window is among its connection's ids; they
    // moved the count as they were made.
    std::uint32_t ourBase = 0, ourMask = 0;
    if (const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>())
            // No connection on the offscreen platform the snapshot renderer uses.
            if (xcb_connection_t* const toolkit = x11->connection())
                if (const xcb_setup_t* setup = xcb_get_setup(toolkit)) {
                    ourBase = setup->resource_id_base;
                    ourMask = setup->resource_id_mask;
                }
    QMetaObject::invokeMethod(
        worker,
        [worker, ourBase, ourMask, self = this] {
            worker->watch([ourBase, ourMask](
                              xcb_window_t owner) { return ourMask != 0 && (owner & ~ourMask) == ourBase; },
                          [self](PasteboardContent content) {
                              // The backend waits for this thread before it goes, so it is still there.
                              QMetaObject::invokeMethod(
                                  self,
                                  [self, content = std::move(content)] { self->copiedOnWorker(content); },
                                  Qt::QueuedConnection);
                          });
        },
        Qt::QueuedConnection);
}

X11Pasteboard::~X11Pasteboard() {
    thread_.quit();
    thread_.wait();
}

void X11Pasteboard::copiedOnWorker(const PasteboardContent& content) {
    ++count_;
    Q_EMIT copied(content);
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
            worker->readNewOwners();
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
