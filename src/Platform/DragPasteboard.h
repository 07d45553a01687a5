#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kuvo {

// What the drag under way offers, or the last one did. The change count moves each time a program takes
// the drag pasteboard to start a drag, and never otherwise: a count that differs from one read at a
// button press means a drag began since. The types may become known a moment after the count moves;
// until then there are none.
class DragPasteboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual qint64 changeCount() const = 0;
    // MIME types and the source's other target names.
    virtual QStringList types() const = 0;
    bool hasFiles() const { return types().contains(QStringLiteral("text/uri-list")); }

Q_SIGNALS:
    // The count moved or the types changed.
    void changed();
};

} // namespace kuvo
