#include "Support/ShortcutText.h"
#include "Support/StringCatalog.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// A key a keyboard labels in the interface's language reads so in every shortcut, as the blurbs write it;
// the modifiers and the other keys keep their names.
TEST(ShortcutText, KeyNamesReadInTheInterfaceLanguage) {
    constexpr auto alt = Shortcut::option, ctrl = Shortcut::control;
    struct Case {
        AppLanguage language;
        Shortcut shortcut;
        const char* shown;
    };
    for (const Case& c : {
             Case{AppLanguage::english, {49, alt}, "Alt+Space"},
             Case{AppLanguage::spanish, {49, alt}, "Alt+Espacio"},
             Case{AppLanguage::portuguese, {49, alt}, "Alt+Espaço"},
             Case{AppLanguage::spanish, {51, alt}, "Alt+Retroceso"},
             Case{AppLanguage::spanish, {36, ctrl | alt}, "Ctrl+Alt+Intro"},
             Case{AppLanguage::spanish, {115, 0}, "Inicio"},
             Case{AppLanguage::portuguese, {9, Shortcut::command | Shortcut::shift}, "Super+Shift+V"},
             Case{AppLanguage::spanish, {123, ctrl | alt}, "Ctrl+Alt+←"},
         }) {
        const StringCatalog catalog = StringCatalog::load(StringCatalog::defaultURL, c.language);
        StringCatalog::setSharedForTesting(&catalog);
        EXPECT_EQ(shortcutText(c.shortcut), QString::fromUtf8(c.shown)) << c.shown;
    }
    StringCatalog::setSharedForTesting(nullptr);
}

} // namespace
} // namespace kuvo
