/*
 * Builds a run-time lookup from colour name to packed value out of the header's constants, so both
 * give the same numbers.
 */
#include "KuvoKit/KuvoPalette.h"

namespace kuvo::KuvoPalette {

const std::map<QString, std::uint32_t>& porNome() {
    // Filled on the first call and kept for the rest of the program, so callers may hold the
    // reference. A constant added to the header is not found by name until it has an entry here.
    static const std::map<QString, std::uint32_t> names{
        {QStringLiteral("azul"), azul},
        {QStringLiteral("azulPalido"), azulPalido},
        {QStringLiteral("azulClaro"), azulClaro},
        {QStringLiteral("azulFundo"), azulFundo},
        {QStringLiteral("vivo"), vivo},
        {QStringLiteral("vivoSobreBranco"), vivoSobreBranco},
        {QStringLiteral("negado"), negado},
        {QStringLiteral("painel"), painel},
        {QStringLiteral("superficie"), superficie},
        {QStringLiteral("superficieElevada"), superficieElevada},
        {QStringLiteral("tintaPainel"), tintaPainel},
        {QStringLiteral("mudoPainel"), mudoPainel},
        {QStringLiteral("detalhePainel"), detalhePainel},
        {QStringLiteral("marcadorPainel"), marcadorPainel},
    };
    return names;
}

} // namespace kuvo::KuvoPalette
