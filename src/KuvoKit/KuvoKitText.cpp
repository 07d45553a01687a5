/*
 * Looks up interface texts in a compiled-in table and fills in their arguments. A key's numeric
 * value is its row index, so a lookup by key is a direct array access, while a lookup by raw name
 * scans the rows. That only works while the rows stand in the enum's order, which a compile-time
 * check enforces. A formatted text goes from key and language to a template, and from there
 * through the placeholder replacement.
 */
#include "KuvoKit/KuvoKitText.h"

#include <array>

namespace kuvo {

namespace {

// The texts are decoded as UTF-8, but `fromRaw` compares `raw` as Latin-1, so raw names have to
// stay plain ASCII to be found again.
struct Row {
    KuvoKitText key;
    const char* raw;
    const char* en;
    const char* pt;
    const char* es;
};

// The maker's site host is shared with the About view's links.
constexpr std::array<Row, 30> table{{
    {KuvoKitText::settings, "settings", "Settings…", "Ajustes…", "Ajustes…"},
    {KuvoKitText::checkForUpdates, "checkForUpdates", "Check for Updates…", "Procurar atualizações…",
     "Buscar actualizaciones…"},
    {KuvoKitText::about, "about", "About %@", "Sobre o %@", "Acerca de %@"},
    {KuvoKitText::quit, "quit", "Quit %@", "Encerrar %@", "Salir de %@"},
    {KuvoKitText::version, "version", "Version %@ · free", "Versão %@ · gratuito", "Versión %@ · gratis"},
    {KuvoKitText::updates, "updates", "Updates", "Atualizações", "Actualizaciones"},
    // The updater only announces: nothing is downloaded or installed on the user's behalf.
    {KuvoKitText::updatesDetail, "updatesDetail",
     "Announced from kelvorand.com; nothing is downloaded or installed on its own.",
     "Anunciadas pelo site kelvorand.com; nada é baixado nem instalado sozinho.",
     "Anunciadas desde kelvorand.com; nada se descarga ni se instala solo."},
    {KuvoKitText::checkForUpdatesButton, "checkForUpdatesButton", "Check for Updates",
     "Procurar atualizações", "Buscar actualizaciones"},
    {KuvoKitText::linksHeader, "linksHeader", "Links", "Links", "Enlaces"},
    {KuvoKitText::website, "website", "Website", "Site", "Sitio web"},
    {KuvoKitText::support, "support", "Support", "Suporte", "Soporte"},
    {KuvoKitText::privacy, "privacy", "Privacy", "Privacidade", "Privacidad"},
    {KuvoKitText::terms, "terms", "Terms of Use", "Termos de uso", "Términos de uso"},
    {KuvoKitText::credit, "credit", "Based on %@ · © %@ %@ (MIT licence)",
     "Baseado em %@ · © %@ %@ (licença MIT)", "Basado en %@ · © %@ %@ (licencia MIT)"},
    {KuvoKitText::signature, "signature", "Developed by Kelvorand - @kelvorand",
     "Desenvolvido por Kelvorand - @kelvorand", "Desarrollado por Kelvorand - @kelvorand"},
    {KuvoKitText::next, "next", "Next", "Avançar", "Siguiente"},
    {KuvoKitText::back, "back", "Back", "Voltar", "Atrás"},
    {KuvoKitText::continue_, "continue", "Continue", "Continuar", "Continuar"},
    {KuvoKitText::getStarted, "getStarted", "Get Started", "Começar", "Empezar"},
    {KuvoKitText::skip, "skip", "Skip", "Pular", "Omitir"},
    {KuvoKitText::grant, "grant", "Set Up", "Configurar", "Configurar"},
    {KuvoKitText::granted, "granted", "Granted", "Liberada", "Concedido"},
    {KuvoKitText::reviewIntroduction, "reviewIntroduction", "Show Introduction Again", "Rever introdução",
     "Ver la introducción otra vez"},
    {KuvoKitText::settingsWindowTitle, "settingsWindowTitle", "%@ Settings", "Ajustes do %@",
     "Ajustes de %@"},
    {KuvoKitText::appearance, "appearance", "Appearance", "Aparência", "Apariencia"},
    {KuvoKitText::appearanceLight, "appearanceLight", "Light", "Claro", "Claro"},
    {KuvoKitText::appearanceDark, "appearanceDark", "Dark", "Escuro", "Oscuro"},
    {KuvoKitText::appearanceSystem, "appearanceSystem", "Auto", "Automático", "Automático"},
    {KuvoKitText::showPilwick, "showPilwick", "Show Pilwick", "Mostrar o Pilwick", "Mostrar a Pilwick"},
    {KuvoKitText::showPilwickDetail, "showPilwickDetail",
     "The Kuvo family mascot shows up in the pauses, never in the middle of your work.",
     "O mascote da família Kuvo aparece nas pausas, nunca no meio do trabalho.",
     "La mascota de la familia Kuvo aparece en las pausas, nunca en medio del trabajo."},
}};

// The key column on its own, because `allCases` hands out a span and needs the keys side by side
// in memory. It has static storage, so that span stays valid for the whole run.
constexpr std::array<KuvoKitText, table.size()> keys = [] {
    std::array<KuvoKitText, table.size()> result{};
    for (std::size_t i = 0; i < table.size(); ++i)
        result[i] = table[i].key;
    return result;
}();

// Row i must carry the key with value i, or `rowOf` would return another key's text. Swapping the
// first two rows puts key 1 at index 0 and stops the build. So does leaving out a row: the last of
// the 30 is then zeroed and its key reads as `settings`, 0 instead of 29.
static_assert([] {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].key != static_cast<KuvoKitText>(i)) return false;
    return true;
}());

// There is no range check here, so `key` must be a declared enumerator with a row of its own.
const Row& rowOf(KuvoKitText key) {
    return table[static_cast<std::size_t>(key)];
}

} // namespace

namespace KuvoKitTexts {

std::span<const KuvoKitText> allCases() {
    return keys;
}

QString rawValue(KuvoKitText key) {
    return QString::fromUtf8(rowOf(key).raw);
}

// The match is exact and case-sensitive: "continue" gives `continue_`, while "Continue" gives
// nothing.
std::optional<KuvoKitText> fromRaw(const QString& raw) {
    for (const Row& row : table)
        if (raw == QLatin1String(row.raw)) return row.key;
    return std::nullopt;
}

QString text(KuvoKitText key, KuvoLanguage language) {
    const Row& row = rowOf(key);
    switch (language) {
    case KuvoLanguage::pt:
        return QString::fromUtf8(row.pt);
    case KuvoLanguage::es:
        return QString::fromUtf8(row.es);
    case KuvoLanguage::en:
        break;
    }
    // English is reached by leaving the switch, so a value outside the enum also ends up here.
    return QString::fromUtf8(row.en);
}

} // namespace KuvoKitTexts

namespace KuvoKitStrings {

// Only the template is searched, never the result, so an argument that itself contains "%@" is
// inserted as it stands. With "About %@" and the argument "X", the placeholder is found at 6,
// "About " and "X" are appended, and the search resumes at 8, where nothing is left.
QString format(const QString& templateText, const QStringList& arguments) {
    QString result;
    qsizetype from = 0;
    qsizetype next = 0;
    for (;;) {
        const qsizetype at = templateText.indexOf(QLatin1String("%@"), from);
        if (at < 0) break;
        result += QStringView(templateText).mid(from, at - from);
        // `next` moves on only while arguments remain. `credit` has three placeholders, so with
        // two arguments the third one simply disappears.
        if (next < arguments.size()) result += arguments.at(next++);
        from = at + 2;
    }
    result += QStringView(templateText).mid(from);
    return result;
}

QString text(KuvoKitText key, const QStringList& arguments, KuvoLanguage language) {
    return format(KuvoKitTexts::text(key, language), arguments);
}

} // namespace KuvoKitStrings

} // namespace kuvo
