/*
 * Turns a hook event into the permission request the notch keeps, deriving its display texts on
 * the way. The raw tool name is stored beside the display name, because the later sandbox check
 * needs the unshortened one.
 */
#include "Features/Notch/Agents/AgentSession.h"

#include "Features/Notch/Agents/Core/AgentSummary.h"

namespace kuvo {

namespace {

// An MCP name loses its five-character prefix and its separators: "mcp__files__read" becomes
// "files · read". A missing name shows as "?".
QString displayTool(const std::optional<std::string>& tool) {
    if (!tool) return QStringLiteral("?");
    QString name = QString::fromStdString(*tool);
    if (name.startsWith(QLatin1String("mcp__")))
        return name.mid(5).split(QStringLiteral("__")).join(QStringLiteral(" \u00B7 "));
    return name;
}

} // namespace

QString AgentSession::projectOf(const QString& cwd) {
    QString trimmed = cwd;
    // "/work/app//" gives "app". The size check keeps a lone "/", whose last component is empty,
    // so the whole text is returned.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QString last = trimmed.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? cwd : last;
}

bool AgentPermission::sandboxOff() const {
    if (!AgentSummary::isShellTool(fullTool.toStdString()) || !detail) return false;
    const qsizetype lineBreak = detail->indexOf(QLatin1Char('\n'));
    if (lineBreak < 0) return false;
    // Exceptions are off, so malformed text yields a discarded value, which is_object() rejects.
    const auto first = nlohmann::json::parse(detail->left(lineBreak).toStdString(), nullptr, false);
    if (!first.is_object()) return false;
    const auto flag = first.find("dangerouslyDisableSandbox");
    // The type is tested before get<bool>(), which would throw on a flag such as the string
    // "true".
    return flag != first.end() && flag->is_boolean() && flag->get<bool>();
}

AgentPermission AgentPermission::from(const AgentEvent& event) {
    AgentPermission request;
    request.id = QString::fromStdString(event.id);
    request.session = QString::fromStdString(event.session);
    request.cwd = QString::fromStdString(event.cwd);
    request.project = AgentSession::projectOf(request.cwd);
    request.tool = displayTool(event.tool);
    if (event.detail) request.detail = QString::fromStdString(*event.detail);
    request.pid = event.pid;
    request.time = event.time;
    request.truncated = event.truncated.value_or(false);
    request.digest = event.digest();
    request.fullTool = QString::fromStdString(event.tool.value_or(""));
    return request;
}

} // namespace kuvo
