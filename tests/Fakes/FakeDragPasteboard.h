#pragma once

#include "Platform/DragPasteboard.h"

namespace kuvo {

// A drag pasteboard in memory: `startDrag` is another program beginning a drag that offers `offered`.
class FakeDragPasteboard : public DragPasteboard {
    Q_OBJECT
public:
    using DragPasteboard::DragPasteboard;

    void startDrag(QStringList offered) {
        ++count_;
        types_ = std::move(offered);
        Q_EMIT changed();
    }

    qint64 changeCount() const override { return count_; }
    QStringList types() const override { return types_; }

private:
    qint64 count_ = 0;
    QStringList types_;
};

} // namespace kuvo
