#include "Features/Notch/Agents/PermissionLayout.h"

#include "Features/Notch/Agents/Core/AgentSummary.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace kuvo {

namespace {

struct PermissionMarked {
    QString text;
    bool hidden = false;
    bool unusual = false;
};

PermissionMarked permissionMark(const QString& text, bool lineBreaks) {
    const auto marked = AgentSummary::mark(text.toStdString(), lineBreaks);
    return {QString::fromStdString(marked.text), marked.hidden, marked.unusual};
}

} // namespace

QFont PermissionLayout::detailFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10.5);
    font.setWeight(QFont::Normal);
    return font;
}

int PermissionLayout::lineCount(const QString& text, double width, int limit) {
    if (!(width > 20)) return std::numeric_limits<int>::max();
    if (text.isEmpty()) return 0;
    const QFont font = detailFont();
    const double lineWidth = width - 6;
    // A fixed-width line holds about this many characters; a text many times longer than the budget
    // cannot fit, and is counted only as far as the budget needs, so a megabyte costs no more than a page.
    const QFontMetricsF metrics(font);
    const double advance = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
    const qsizetype keep = static_cast<qsizetype>((limit + 1) * std::ceil(lineWidth / advance) * 8);
    const bool cut = text.size() > keep;
    // The layout breaks lines only at the Unicode line separator, and a final one opens a line of its own.
    QString laid = cut ? text.left(keep) : text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        if (++lines > limit) break;
    }
    layout.endLayout();
    // What was cut away takes lines of its own.
    if (cut) lines = std::max(lines, limit + 1);
    return lines;
}

QString PermissionLayout::abbreviatingHome(const QString& path, const QString& home) {
    if (home.isEmpty() || home == QLatin1String("/")) return path;
    if (path == home) return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(home.size());
    return path;
}

PermissionLayout PermissionLayout::make(const AgentPermission& request, double width, const QString& home) {
    const QString name = request.fullTool.isEmpty() ? request.tool : request.fullTool;
    const QString place = abbreviatingHome(request.cwd.isEmpty() ? request.project : request.cwd, home);
    const PermissionMarked markedName = permissionMark(name, false);
    const PermissionMarked markedPlace = permissionMark(place, false);
    const QString header = markedName.text + QStringLiteral(" · ") + markedPlace.text;
    std::vector<PermissionMarked> lines;
    if (request.detail) {
        const QString& detail = *request.detail;
        const qsizetype breakAt = detail.indexOf(QLatin1Char('\n'));
        if (AgentSummary::isShellTool(name.toStdString()) && breakAt >= 0) {
            lines.push_back(permissionMark(detail.mid(breakAt + 1), true));
            const QString first = detail.left(breakAt);
            if (first != QLatin1String("{}")) lines.push_back(permissionMark(first, false));
        } else {
            lines.push_back(permissionMark(detail, false));
        }
    }
    PermissionLayout result;
    result.hidden = markedName.hidden || markedPlace.hidden;
    result.unusual = markedName.unusual || markedPlace.unusual;
    for (const auto& line : lines) {
        result.hidden = result.hidden || line.hidden;
        result.unusual = result.unusual || line.unusual;
    }
    const int headerLines = lineCount(header, width, totalBudget);
    if (lines.empty()) {
        result.fits = headerLines <= headerBudget;
        result.text = header;
        return result;
    }
    QStringList texts;
    for (const auto& line : lines)
        texts << line.text;
    const QString detailText = texts.join(QLatin1Char('\n'));
    const int detailLines = lineCount(detailText, width, totalBudget);
    result.fits = headerLines <= headerBudget && detailLines <= detailBudget &&
                  headerLines + detailLines <= totalBudget;
    result.text = header + QLatin1Char('\n') + detailText;
    return result;
}

bool PermissionLayout::allows(const AgentPermission& request, const PermissionLayout& layout) {
    return request.verified && !request.truncated && request.detail && !layout.unusual && layout.fits;
}

PermissionLayoutCache::PermissionLayoutCache(QString home) : home_(std::move(home)) {}

const PermissionLayout& PermissionLayoutCache::layout(const AgentPermission& request, double width) {
    const QString key = request.id + QLatin1Char('|') + QString::fromStdString(request.digest) +
                        QLatin1Char('|') + QString::number(std::lround(width * 2));
    if (const auto found = layouts_.find(key); found != layouts_.end()) return found->second;
    if (layouts_.size() > capacity) layouts_.clear();
    return layouts_.emplace(key, PermissionLayout::make(request, width, home_)).first->second;
}

} // namespace kuvo
