#include "Features/Clipboard/URLCleaner.h"

#include <QHash>
#include <QUrl>

namespace kuvo::URLCleaner {
namespace {

QSet<QString> names(std::initializer_list<const char*> list) {
    QSet<QString> result;
    for (const char* name : list)
        result.insert(QString::fromLatin1(name));
    return result;
}

const QHash<QString, QSet<QString>>& byHost() {
    static const QHash<QString, QSet<QString>> table = [] {
        const QSet<QString> store =
            names({"ref", "ref_", "pd_rd_i", "pd_rd_r", "pd_rd_w", "pd_rd_wg", "pf_rd_i", "pf_rd_m",
                   "pf_rd_p", "pf_rd_r", "pf_rd_s", "pf_rd_t", "th", "psc"});
        const QSet<QString> microblog = names({"s", "t", "ref_src", "ref_url"});
        return QHash<QString, QSet<QString>>{
            {QStringLiteral("open.spotify.com"), names({"si", "nd", "_branch_match_id", "context"})},
            {QStringLiteral("spotify.link"), names({"si"})},
            {QStringLiteral("youtube.com"), names({"si", "pp", "feature"})},
            {QStringLiteral("youtu.be"), names({"si", "feature"})},
            {QStringLiteral("music.youtube.com"), names({"si", "feature"})},
            {QStringLiteral("x.com"), microblog},
            {QStringLiteral("twitter.com"), microblog},
            {QStringLiteral("amazon.com"), store},
            {QStringLiteral("amazon.es"), store},
            {QStringLiteral("instagram.com"), names({"igshid", "igsh", "img_index"})},
            {QStringLiteral("tiktok.com"), names({"is_from_webapp", "sender_device", "web_id"})},
            {QStringLiteral("aliexpress.com"),
             names({"spm", "scm", "pdp_ext_f", "algo_pvid", "algo_exp_id"})},
            {QStringLiteral("ebay.com"), names({"hash", "mkevt", "mkcid", "mkrid", "campid", "toolid"})},
            {QStringLiteral("linkedin.com"), names({"trk", "trackingId", "originalSubdomain", "lipi"})},
            {QStringLiteral("reddit.com"), names({"share_id", "utm_name", "rdt"})},
        };
    }();
    return table;
}

bool hasWhiteSpace(const QString& text) {
    for (const QChar c : text)
        if (c.isSpace() || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)) return true;
    return false;
}

} // namespace

const QSet<QString>& junk() {
    static const QSet<QString> list =
        names({"utm_source",  "utm_medium",  "utm_campaign", "utm_term",   "utm_content", "utm_id",
               "utm_name",    "utm_reader",  "utm_social",   "utm_brand",  "fbclid",      "gclid",
               "gclsrc",      "dclid",       "msclkid",      "twclid",     "ttclid",      "igshid",
               "igsh",        "yclid",       "wbraid",       "gbraid",     "vero_id",     "vero_conv",
               "mc_cid",      "mc_eid",      "mkt_tok",      "_hsenc",     "_hsmi",       "hsCtaTracking",
               "_ga",         "_gl",         "oly_anon_id",  "oly_enc_id", "cmpid",       "trk",
               "trkCampaign", "sc_campaign", "sc_channel",   "sc_content", "sc_medium",   "sc_outcome"});
    return list;
}

QSet<QString> hostRules(const QString& host) {
    const auto& table = byHost();
    if (auto found = table.find(host); found != table.end()) return *found;
    // Of several matching sites the longest host wins, so the answer does not depend on hash order.
    const QString* best = nullptr;
    for (auto it = table.begin(); it != table.end(); ++it)
        if (host.endsWith(QLatin1Char('.') + it.key()) && (!best || it.key().size() > best->size()))
            best = &it.key();
    return best ? table.value(*best) : QSet<QString>{};
}

std::optional<QString> clean(const QString& text) {
    const QString link = text.trimmed();
    if (link.isEmpty() || hasWhiteSpace(link)) return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return std::nullopt;

    // The query is cut from the text itself, so what stays keeps its original bytes.
    const qsizetype fragmentAt = link.indexOf(QLatin1Char('#'));
    const QString beforeFragment = fragmentAt < 0 ? link : link.left(fragmentAt);
    const QString fragment = fragmentAt < 0 ? QString() : link.mid(fragmentAt);
    const qsizetype queryAt = beforeFragment.indexOf(QLatin1Char('?'));
    if (queryAt < 0 || queryAt + 1 == beforeFragment.size()) return std::nullopt;

    const QSet<QString> rules = hostRules(host);
    const QStringList items = beforeFragment.mid(queryAt + 1).split(QLatin1Char('&'));
    QStringList kept;
    for (const QString& item : items) {
        const QString name = QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8());
        if (!junk().contains(name) && !rules.contains(name)) kept.append(item);
    }
    if (kept.size() == items.size()) return std::nullopt;
    QString result = beforeFragment.left(queryAt);
    if (!kept.isEmpty()) result += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    result += fragment;
    if (result == link) return std::nullopt;
    return result;
}

} // namespace kuvo::URLCleaner
