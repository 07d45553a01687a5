#pragma once

#include <QObject>

namespace kuvo {

// The family celebration flag, owned by the About view and shared with its secret icon and family row.
class KuvoCelebration : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCelebrating() const { return celebrating_; }
    // `animated` false switches at once (Reduce Motion).
    void set(bool celebrating, bool animated);

Q_SIGNALS:
    void changed(bool celebrating, bool animated);

private:
    bool celebrating_ = false;
};

} // namespace kuvo
