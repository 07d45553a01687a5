#pragma once

#include <QObject>
#include <QPointer>

namespace kuvo {

// How many views look at a live source (the mixer slows its polling when none does). A view takes a
// token and the token gives its watch back exactly once: when released or destroyed, whichever comes
// first. So a closing window can never give back a watch twice or one it never took.
class WatchCount : public QObject {
    Q_OBJECT
public:
    class Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { release(); }

        bool held() const { return !count_.isNull(); }
        // Gives the watch back; a second call does nothing.
        void release();

    private:
        friend class WatchCount;
        explicit Token(WatchCount* count) : count_(count) {}
        QPointer<WatchCount> count_;
    };

    using QObject::QObject;

    [[nodiscard]] Token take();
    int count() const { return count_; }

Q_SIGNALS:
    void countChanged(int count);

private:
    void give();

    int count_ = 0;
};

} // namespace kuvo
