/*
 * Builds errors from errno values and formats errors as short codes for log lines, leaving out the
 * description.
 */
#include "Support/ErrorCode.h"

#include <system_error>

namespace kuvo {

namespace {
QString compact(const Error& error) {
    return error.domain + QLatin1Char('#') + QString::number(error.code);
}
} // namespace

Error Error::fromErrno(int number) {
    // std::generic_category is thread-safe, unlike strerror.
    return Error{QStringLiteral("errno"), number,
                 QString::fromStdString(std::generic_category().message(number)), nullptr};
}

QString ErrorCode::of(const Error& error) {
    QString text = compact(error);
    // Code 7 in domain "net" caused by errno 2 gives "net#7 (errno#2)".
    if (error.underlying) text += QStringLiteral(" (") + compact(*error.underlying) + QLatin1Char(')');
    return text;
}

} // namespace kuvo
