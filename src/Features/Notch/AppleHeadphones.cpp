/*
 * Turns a product id and a device name into symbol names for the headphones, their buds and their
 * case. The id table is asked first and the name is searched for known words only when the id is
 * absent or unlisted. Whatever was chosen then passes through a predicate that removes symbols
 * that cannot be drawn. The shorter overload of the lookup supplies the program's own predicate,
 * so the longer one can run against another set.
 */
#include "Features/Notch/AppleHeadphones.h"

#include "KuvoKit/Symbols.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

namespace kuvo::AppleHeadphones {

namespace {

HeadphoneSymbols appleHeadphonesBuds(const char* product, const char* left, const char* right,
                                     const char* caseSymbol) {
    return {QString::fromLatin1(product), QString::fromLatin1(left), QString::fromLatin1(right),
            QString::fromLatin1(caseSymbol)};
}

// Leaves both buds empty, for products shown by a single picture; the case stays empty too unless
// a symbol is passed.
HeadphoneSymbols appleHeadphonesAlone(const char* product, const char* caseSymbol = nullptr) {
    HeadphoneSymbols result{QString::fromLatin1(product), std::nullopt, std::nullopt, std::nullopt};
    if (caseSymbol) result.caseSymbol = QString::fromLatin1(caseSymbol);
    return result;
}

HeadphoneSymbols appleHeadphonesPro() {
    return appleHeadphonesBuds("airpodspro", "airpodpro.left", "airpodpro.right",
                               "airpodspro.chargingcase.wireless");
}

HeadphoneSymbols appleHeadphonesGen3() {
    return appleHeadphonesBuds("airpods.gen3", "airpod.gen3.left", "airpod.gen3.right",
                               "airpods.gen3.chargingcase.wireless");
}

// An unlisted id gives nothing instead of a generic symbol, which lets the caller fall back to the
// name.
std::optional<HeadphoneSymbols> appleHeadphonesByProduct(int id) {
    switch (id) {
    case 0x2002:
    case 0x200F:
        return appleHeadphonesBuds("airpods", "airpod.left", "airpod.right", "airpods.chargingcase.wireless");
    case 0x2013:
        return appleHeadphonesGen3();
    case 0x2019:
    case 0x201B:
        // This product has its own picture and case but shares the bud symbols of
        // appleHeadphonesGen3.
        return appleHeadphonesBuds("airpods.gen4", "airpod.gen3.left", "airpod.gen3.right",
                                   "airpods.gen4.chargingcase.wireless");
    case 0x200E:
    case 0x2014:
    case 0x2024:
    case 0x2027:
        return appleHeadphonesPro();
    case 0x200A:
    case 0x201F:
        return appleHeadphonesAlone("airpodsmax");
    case 0x2003:
        return appleHeadphonesAlone("beats.powerbeats3");
    case 0x200B:
        return appleHeadphonesAlone("beats.powerbeatspro");
    case 0x200D:
        return appleHeadphonesAlone("beats.powerbeats");
    case 0x2005:
    case 0x2010:
        return appleHeadphonesAlone("beats.earphones");
    case 0x2006:
    case 0x2009:
    case 0x200C:
    case 0x2017:
        return appleHeadphonesAlone("beats.headphones");
    case 0x2011:
    case 0x2016:
        return appleHeadphonesAlone("beats.studiobuds", "beats.studiobuds.chargingcase");
    case 0x2012:
        return appleHeadphonesAlone("beats.fitpro", "beats.fitpro.chargingcase");
    default:
        return std::nullopt;
    }
}

// The tests run from specific to general and the first match wins. "Powerbeats Pro" contains
// "powerbeats", which contains "beats", so testing the shorter words first would hide the longer
// ones; "Beats Studio Buds" would likewise end as plain "beats.headphones". A name that matches
// nothing still gets "headphones", so there is always a result.
HeadphoneSymbols appleHeadphonesByName(const QString& name) {
    const QString lower = name.toLower();
    const auto has = [&lower](const char* word) { return lower.contains(QLatin1String(word)); };
    if (has("airpods") && has("max")) return appleHeadphonesAlone("airpodsmax");
    if (has("airpods") && has("pro")) return appleHeadphonesPro();
    // Reached only without "max" or "pro" in the name. The name alone gives no generation, so
    // "AirPods" gets the gen3 set here, while id 0x2002 gets the plain "airpods" set.
    if (has("airpods")) return appleHeadphonesGen3();
    if (has("powerbeats pro")) return appleHeadphonesAlone("beats.powerbeatspro");
    if (has("powerbeats")) return appleHeadphonesAlone("beats.powerbeats");
    if (has("studio buds")) return appleHeadphonesAlone("beats.studiobuds", "beats.studiobuds.chargingcase");
    if (has("fit pro")) return appleHeadphonesAlone("beats.fitpro", "beats.fitpro.chargingcase");
    if (has("solo buds")) return appleHeadphonesAlone("beats.solobuds", "beats.solobuds.chargingcase.fill");
    if (has("beats")) return appleHeadphonesAlone("beats.headphones");
    return appleHeadphonesAlone("headphones");
}

} // namespace

bool looksApple(const QString& name) {
    const QString lower = name.toLower();
    static const std::array<QLatin1String, 6> words{QLatin1String("airpods"),    QLatin1String("beats"),
                                                    QLatin1String("powerbeats"), QLatin1String("studio buds"),
                                                    QLatin1String("fit pro"),    QLatin1String("solo buds")};
    // Matches anywhere in the lower-cased name, so "My AirPods Pro" counts, while a device renamed
    // to something without these words does not.
    return std::ranges::any_of(words, [&lower](QLatin1String word) { return lower.contains(word); });
}

HeadphoneSymbols symbols(std::optional<int> productID, const QString& name,
                         const std::function<bool(const QString&)>& drawn) {
    std::optional<HeadphoneSymbols> chosen;
    // A listed id wins over the name, so renaming the device does not change its picture.
    if (productID) chosen = appleHeadphonesByProduct(*productID);
    HeadphoneSymbols result = chosen ? *chosen : appleHeadphonesByName(name);
    // The replacement is not put through the predicate itself; "headphones" is the last resort.
    if (!drawn(result.product)) result.product = QStringLiteral("headphones");
    // Pointers let the loop clear the fields in place. Each part is judged alone: an undrawable
    // left bud leaves the right bud and the case as they are.
    for (std::optional<QString>* part : {&result.left, &result.right, &result.caseSymbol})
        if (*part && !drawn(**part)) part->reset();
    return result;
}

HeadphoneSymbols symbols(std::optional<int> productID, const QString& name) {
    return symbols(productID, name, &kuvo::Symbols::isDrawn);
}

} // namespace kuvo::AppleHeadphones
