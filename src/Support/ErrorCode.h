#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kuvo {

// A failure as log lines report it: where it comes from, its number, a description for debug output, and
// optionally the lower-level error that caused it.
struct Error {
    QString domain;
    qint64 code = 0;
    QString description;
    std::shared_ptr<const Error> underlying;

    // An errno value, in the domain "errno".
    static Error fromErrno(int number);
};

namespace ErrorCode {

// "domain#code", followed by " (domain#code)" of the underlying error when there is one; deeper causes are
// left out.
QString of(const Error& error);

} // namespace ErrorCode

} // namespace kuvo
