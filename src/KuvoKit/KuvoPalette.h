/*
 * Defines the palette as compile-time 0xRRGGBB numbers and declares a function that finds the same
 * numbers by name at run time.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <map>

namespace kuvo::KuvoPalette {

// Red is the highest of the three bytes and there is no alpha: 0x3499FF is red 0x34, green 0x99,
// blue 0xFF.
inline constexpr std::uint32_t azul = 0x3499FF;
inline constexpr std::uint32_t azulPalido = 0xCFE7FF;
inline constexpr std::uint32_t azulClaro = 0x7FC2FF;
inline constexpr std::uint32_t azulFundo = 0x1F6BD1;
inline constexpr std::uint32_t vivo = 0x30D158;
inline constexpr std::uint32_t vivoSobreBranco = 0x1E9E4F;
inline constexpr std::uint32_t negado = 0xFF453A;
inline constexpr std::uint32_t painel = 0x000000;
inline constexpr std::uint32_t superficie = 0x1E1E1E;
inline constexpr std::uint32_t superficieElevada = 0x323232;
inline constexpr std::uint32_t tintaPainel = 0xFFFFFF;
inline constexpr std::uint32_t mudoPainel = 0x949494;
inline constexpr std::uint32_t detalhePainel = 0xBDBDBD;
inline constexpr std::uint32_t marcadorPainel = 0x2F2F2F;

// The fourteen names with their values; names are case-sensitive.
const std::map<QString, std::uint32_t>& porNome();

} // namespace kuvo::KuvoPalette
