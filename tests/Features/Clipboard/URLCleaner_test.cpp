/*
 * Checks that tracking parameters are cut from a copied link while the rest of the text stays as
 * it was. The tables below repeat the expected names, some dropped on every site and some on one
 * site and its subdomains, and two tests run them through generated links. The last test uses
 * literal links for the edges of parsing. An empty result means there is nothing to change, either
 * because no name matched or because the text is not a single web link.
 */
#include "Features/Clipboard/URLCleaner.h"

#include <gtest/gtest.h>

using namespace kuvo;

namespace {

// Written out separately from URLCleaner::junk(), whose size is checked against 42, the length of
// this list. A name added to the cleaner has to be added here too, and the count raised.
const QStringList globalNames{
    "utm_source", "utm_medium",    "utm_campaign", "utm_term",   "utm_content", "utm_id",     "utm_name",
    "utm_reader", "utm_social",    "utm_brand",    "fbclid",     "gclid",       "gclsrc",     "dclid",
    "msclkid",    "twclid",        "ttclid",       "igshid",     "igsh",        "yclid",      "wbraid",
    "gbraid",     "vero_id",       "vero_conv",    "mc_cid",     "mc_eid",      "mkt_tok",    "_hsenc",
    "_hsmi",      "hsCtaTracking", "_ga",          "_gl",        "oly_anon_id", "oly_enc_id", "cmpid",
    "trk",        "trkCampaign",   "sc_campaign",  "sc_channel", "sc_content",  "sc_medium",  "sc_outcome"};

const QStringList storeNames{"ref",     "ref_",    "pd_rd_i", "pd_rd_r", "pd_rd_w", "pd_rd_wg", "pf_rd_i",
                             "pf_rd_m", "pf_rd_p", "pf_rd_r", "pf_rd_s", "pf_rd_t", "th",       "psc"};

struct Site {
    const char* host;
    QStringList names;
};
const Site sites[] = {
    {"open.spotify.com", {"si", "nd", "_branch_match_id", "context"}},
    {"spotify.link", {"si"}},
    {"youtube.com", {"si", "pp", "feature"}},
    {"youtu.be", {"si", "feature"}},
    {"music.youtube.com", {"si", "feature"}},
    {"x.com", {"s", "t", "ref_src", "ref_url"}},
    {"twitter.com", {"s", "t", "ref_src", "ref_url"}},
    {"amazon.com", storeNames},
    {"amazon.es", storeNames},
    {"instagram.com", {"igshid", "igsh", "img_index"}},
    {"tiktok.com", {"is_from_webapp", "sender_device", "web_id"}},
    {"aliexpress.com", {"spm", "scm", "pdp_ext_f", "algo_pvid", "algo_exp_id"}},
    {"ebay.com", {"hash", "mkevt", "mkcid", "mkrid", "campid", "toolid"}},
    {"linkedin.com", {"trk", "trackingId", "originalSubdomain", "lipi"}},
    {"reddit.com", {"share_id", "utm_name", "rdt"}},
};

std::optional<QString> clean(const char* text) {
    return URLCleaner::clean(QString::fromUtf8(text));
}

} // namespace

TEST(URLCleaner, EveryGlobalNameGoesEverywhere) {
    // The loop below would not notice an extra name in the cleaner; the count does.
    EXPECT_EQ(URLCleaner::junk().size(), 42);
    for (const QString& name : globalNames) {
        // The name sits between two items that stay, so one separator has to go with it:
        // "?a=1&gclid=v&b=2" becomes "?a=1&b=2".
        const QString link = QStringLiteral("https://example.org/p?a=1&%1=v&b=2").arg(name);
        EXPECT_EQ(URLCleaner::clean(link), QStringLiteral("https://example.org/p?a=1&b=2"))
            << name.toStdString();
        EXPECT_EQ(URLCleaner::clean(link.toUpper()), std::nullopt)
            << "names keep their case: " << name.toStdString();
    }
}

TEST(URLCleaner, SiteRulesApplyOnTheSiteAndItsSubdomainsOnly) {
    for (const Site& site : sites) {
        const QString host = QString::fromLatin1(site.host);
        // Compared as sets: order is free, but a missing or an additional name fails.
        EXPECT_EQ(URLCleaner::hostRules(host), QSet<QString>(site.names.begin(), site.names.end()))
            << site.host;
        for (const QString& name : site.names) {
            for (const QString& on : {host, QStringLiteral("www.") + host}) {
                const QString link = QStringLiteral("https://%1/x?keep=1&%2=z").arg(on, name);
                EXPECT_EQ(URLCleaner::clean(link), QStringLiteral("https://%1/x?keep=1").arg(on))
                    << link.toStdString();
            }
            // Names on the global list are dropped on look-alike hosts too, so the check below
            // would fail for them: "igshid" goes from "instagram.com.example" as from anywhere
            // else.
            if (URLCleaner::junk().contains(name)) continue;
            // "notmusic.youtube.com" is a subdomain of the main video host, so only the other look-alike.
            QStringList elsewhere{host + QStringLiteral(".example")};
            if (host != QLatin1String("music.youtube.com")) elsewhere.append(QStringLiteral("not") + host);
            // For "x.com" these are "x.com.example" and "notx.com". A search for the host anywhere
            // in the name would accept both, and a plain ends-with test the second; a subdomain
            // needs a dot before the site's name.
            for (const QString& other : elsewhere) {
                const QString link = QStringLiteral("https://%1/x?%2=z").arg(other, name);
                EXPECT_EQ(URLCleaner::clean(link), std::nullopt) << "not that site: " << link.toStdString();
            }
        }
    }
    // The video site's music host takes its own row, not the main host's.
    EXPECT_EQ(URLCleaner::hostRules(QStringLiteral("www.music.youtube.com")),
              (QSet<QString>{"si", "feature"}));
    EXPECT_TRUE(URLCleaner::hostRules(QStringLiteral("example.org")).isEmpty());
}

TEST(URLCleaner, Cases) {
    // White space around the link is trimmed, even U+2028, but a space or a no-break space inside
    // it means the text is not one link. The query starts at the first "?" and ends at "#", so
    // "?next=/a?b=1&fbclid=2" has two items, "next=/a?b=1" and "fbclid=2", and only the second
    // goes. The "?" disappears with the last item, yet a bare "/p?" gives no result because
    // nothing was removed.
    struct Case {
        const char* text;
        // Empty when the cleaner must return nothing, as opposed to returning the text unchanged.
        std::optional<const char*> cleaned;
    } cases[] = {
        {"https://example.org/?utm_source=a&utm_medium=b", "https://example.org/"},
        {"https://example.org?utm_source=a", "https://example.org"},
        {"https://example.org/p?a=1&fbclid=x&c=3", "https://example.org/p?a=1&c=3"},
        {"https://example.org/p?fbclid=x&a=1&fbclid=y", "https://example.org/p?a=1"},
        {"https://example.org/p?a=1&b=2", std::nullopt},
        {"https://example.org/p", std::nullopt},
        {"https://example.org/p?", std::nullopt},
        {"https://example.org/p?gclid=1 and more", std::nullopt},
        {"see https://example.org/p?gclid=1", std::nullopt},
        {"  https://example.org/p?gclid=1\n", "https://example.org/p"},
        {"\thttps://example.org/p?gclid=1\r\n ", "https://example.org/p"},
        {"https://example.org/p?gclid=1\u2028", "https://example.org/p"},
        {"https://example.org/p?a=\u00a0&gclid=1", std::nullopt},
        {"HTTPS://example.org/p?gclid=1", "HTTPS://example.org/p"},
        {"HtTp://example.org/p?gclid=1", "HtTp://example.org/p"},
        {"mailto:someone@example.org?utm_source=a", std::nullopt},
        {"ftp://example.org/p?utm_source=a", std::nullopt},
        {"https:///p?utm_source=a", std::nullopt},
        {"example.org/p?utm_source=a", std::nullopt},
        {"https://example.org/p?UTM_SOURCE=a", std::nullopt},
        {"https://example.org/p?t=30", std::nullopt},
        {"https://x.com/u/status/1?t=30&s=20", "https://x.com/u/status/1"},
        {"https://m.youtube.com/watch?v=abc&si=1&pp=2&feature=share&utm_source=x",
         "https://m.youtube.com/watch?v=abc"},
        {"https://www.amazon.com/dp/B0?ref=a&th=1&keywords=desk",
         "https://www.amazon.com/dp/B0?keywords=desk"},
        {"https://WWW.YouTube.COM/watch?v=A&si=B", "https://WWW.YouTube.COM/watch?v=A"},
        // What stays keeps its bytes: encoding, order, empty and repeated items, fragment, port, user.
        {"https://example.org/a%20b/?q=a%20b+c&x=%E2%9C%93&utm_source=1#frag?utm_medium=2",
         "https://example.org/a%20b/?q=a%20b+c&x=%E2%9C%93#frag?utm_medium=2"},
        {"https://example.org/?a=&b&&a=1&_ga=2&a=1", "https://example.org/?a=&b&&a=1&a=1"},
        {"https://user@example.org:8443/p?z=9&mc_cid=1&y=%2F", "https://user@example.org:8443/p?z=9&y=%2F"},
        {"https://example.org/p?next=/a?b=1&fbclid=2", "https://example.org/p?next=/a?b=1"},
        {"https://example.org/p?utm%5Fsource=1&k=v", "https://example.org/p?k=v"},
        {"https://example.org/p?fbclid", "https://example.org/p"},
        {"https://example.org/p#only?fbclid=1", std::nullopt},
        {"https://example.org/p?fbclid=1#", "https://example.org/p#"},
        {"https://bücher.example/?fbclid=1&q=ü", "https://bücher.example/?q=ü"},
    };
    // Names are matched after percent decoding, so "utm%5Fsource" is dropped as "utm_source".
    // Items that stay are not decoded or written anew: "q=a%20b+c" keeps both its "%20" and its
    // "+".
    for (const Case& c : cases) {
        std::optional<QString> expected;
        // Read as UTF-8 like the input, since some rows contain letters such as "ü".
        if (c.cleaned) expected = QString::fromUtf8(*c.cleaned);
        EXPECT_EQ(clean(c.text), expected) << c.text;
    }
}
