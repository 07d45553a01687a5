/*
 * Translates between stored key codes, X11 keysyms and Qt keys by linear search over one constant
 * table. Lookups that start from a stored code go through `find`; the reverse ones, from a Qt key
 * or a keysym, scan the table themselves. A miss comes back as nullopt, so a key outside the table
 * is never mapped to a neighbour. Nothing here changes at run time and no setup call is needed; a
 * new key takes one row and a larger array size.
 */
#include "Platform/KeyCodes.h"

#include <algorithm>
#include <array>

namespace kuvo {

namespace {

// Every key that has a display name.
const std::array<KeyCodes::Entry, 75> entries{{
    {123, 0xff51 /* XK_Left */, Qt::Key_Left, std::nullopt},
    {124, 0xff53 /* XK_Right */, Qt::Key_Right, std::nullopt},
    {126, 0xff52 /* XK_Up */, Qt::Key_Up, std::nullopt},
    {125, 0xff54 /* XK_Down */, Qt::Key_Down, std::nullopt},
    {36, 0xff0d /* XK_Return */, Qt::Key_Return, std::nullopt},
    {76, 0xff8d /* XK_KP_Enter */, Qt::Key_Enter, std::nullopt},
    {51, 0xff08 /* XK_BackSpace */, Qt::Key_Backspace, std::nullopt},
    {117, 0xffff /* XK_Delete */, Qt::Key_Delete, std::nullopt},
    {49, 0x0020 /* XK_space */, Qt::Key_Space, std::nullopt},
    {48, 0xff09 /* XK_Tab */, Qt::Key_Tab, Qt::Key_Backtab},
    {53, 0xff1b /* XK_Escape */, Qt::Key_Escape, std::nullopt},
    {115, 0xff50 /* XK_Home */, Qt::Key_Home, std::nullopt},
    {114, 0xff63 /* XK_Insert */, Qt::Key_Insert, std::nullopt},
    {119, 0xff57 /* XK_End */, Qt::Key_End, std::nullopt},
    {116, 0xff55 /* XK_Prior */, Qt::Key_PageUp, std::nullopt},
    {121, 0xff56 /* XK_Next */, Qt::Key_PageDown, std::nullopt},
    {122, 0xffbe /* XK_F1 */, Qt::Key_F1, std::nullopt},
    {120, 0xffbf /* XK_F2 */, Qt::Key_F2, std::nullopt},
    {99, 0xffc0 /* XK_F3 */, Qt::Key_F3, std::nullopt},
    {118, 0xffc1 /* XK_F4 */, Qt::Key_F4, std::nullopt},
    {96, 0xffc2 /* XK_F5 */, Qt::Key_F5, std::nullopt},
    {97, 0xffc3 /* XK_F6 */, Qt::Key_F6, std::nullopt},
    {98, 0xffc4 /* XK_F7 */, Qt::Key_F7, std::nullopt},
    {100, 0xffc5 /* XK_F8 */, Qt::Key_F8, std::nullopt},
    {101, 0xffc6 /* XK_F9 */, Qt::Key_F9, std::nullopt},
    {109, 0xffc7 /* XK_F10 */, Qt::Key_F10, std::nullopt},
    {103, 0xffc8 /* XK_F11 */, Qt::Key_F11, std::nullopt},
    {111, 0xffc9 /* XK_F12 */, Qt::Key_F12, std::nullopt},
    {27, 0x002d /* XK_minus */, Qt::Key_Minus, Qt::Key_Underscore},
    {24, 0x003d /* XK_equal */, Qt::Key_Equal, Qt::Key_Plus},
    {43, 0x002c /* XK_comma */, Qt::Key_Comma, Qt::Key_Less},
    {47, 0x002e /* XK_period */, Qt::Key_Period, Qt::Key_Greater},
    {44, 0x002f /* XK_slash */, Qt::Key_Slash, Qt::Key_Question},
    {42, 0x005c /* XK_backslash */, Qt::Key_Backslash, Qt::Key_Bar},
    {41, 0x003b /* XK_semicolon */, Qt::Key_Semicolon, Qt::Key_Colon},
    {39, 0x0027 /* XK_apostrophe */, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {33, 0x005b /* XK_bracketleft */, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {30, 0x005d /* XK_bracketright */, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {50, 0x0060 /* XK_grave */, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {0, 0x0061 /* XK_a */, Qt::Key_A, std::nullopt},
    {11, 0x0062 /* XK_b */, Qt::Key_B, std::nullopt},
    {8, 0x0063 /* XK_c */, Qt::Key_C, std::nullopt},
    {2, 0x0064 /* XK_d */, Qt::Key_D, std::nullopt},
    {14, 0x0065 /* XK_e */, Qt::Key_E, std::nullopt},
    {3, 0x0066 /* XK_f */, Qt::Key_F, std::nullopt},
    {5, 0x0067 /* XK_g */, Qt::Key_G, std::nullopt},
    {4, 0x0068 /* XK_h */, Qt::Key_H, std::nullopt},
    {34, 0x0069 /* XK_i */, Qt::Key_I, std::nullopt},
    {38, 0x006a /* XK_j */, Qt::Key_J, std::nullopt},
    {40, 0x006b /* XK_k */, Qt::Key_K, std::nullopt},
    {37, 0x006c /* XK_l */, Qt::Key_L, std::nullopt},
    {46, 0x006d /* XK_m */, Qt::Key_M, std::nullopt},
    {45, 0x006e /* XK_n */, Qt::Key_N, std::nullopt},
    {31, 0x006f /* XK_o */, Qt::Key_O, std::nullopt},
    {35, 0x0070 /* XK_p */, Qt::Key_P, std::nullopt},
    {12, 0x0071 /* XK_q */, Qt::Key_Q, std::nullopt},
    {15, 0x0072 /* XK_r */, Qt::Key_R, std::nullopt},
    {1, 0x0073 /* XK_s */, Qt::Key_S, std::nullopt},
    {17, 0x0074 /* XK_t */, Qt::Key_T, std::nullopt},
    {32, 0x0075 /* XK_u */, Qt::Key_U, std::nullopt},
    {9, 0x0076 /* XK_v */, Qt::Key_V, std::nullopt},
    {13, 0x0077 /* XK_w */, Qt::Key_W, std::nullopt},
    {7, 0x0078 /* XK_x */, Qt::Key_X, std::nullopt},
    {16, 0x0079 /* XK_y */, Qt::Key_Y, std::nullopt},
    {6, 0x007a /* XK_z */, Qt::Key_Z, std::nullopt},
    {29, 0x0030 /* XK_0 */, Qt::Key_0, Qt::Key_ParenRight},
    {18, 0x0031 /* XK_1 */, Qt::Key_1, Qt::Key_Exclam},
    {19, 0x0032 /* XK_2 */, Qt::Key_2, Qt::Key_At},
    {20, 0x0033 /* XK_3 */, Qt::Key_3, Qt::Key_NumberSign},
    {21, 0x0034 /* XK_4 */, Qt::Key_4, Qt::Key_Dollar},
    {23, 0x0035 /* XK_5 */, Qt::Key_5, Qt::Key_Percent},
    {22, 0x0036 /* XK_6 */, Qt::Key_6, Qt::Key_AsciiCircum},
    {26, 0x0037 /* XK_7 */, Qt::Key_7, Qt::Key_Ampersand},
    {28, 0x0038 /* XK_8 */, Qt::Key_8, Qt::Key_Asterisk},
    {25, 0x0039 /* XK_9 */, Qt::Key_9, Qt::Key_ParenLeft},
}};

// Codes are not sorted in the table, so this compares row by row. The pointer aims into the
// constant array and is not tied to any caller's object; null means the code has no row. Code 0 is
// a real key (A), not a marker for "no key".
const KeyCodes::Entry* find(std::uint32_t code) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const KeyCodes::Entry& e) { return e.code == code; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

// A view of the table itself, not a copy, in row order: arrow keys first, digits last.
std::span<const KeyCodes::Entry> KeyCodes::all() {
    return entries;
}

// Gives the unshifted keysym whatever modifiers a shortcut has: code 18 yields 0x31, the digit 1,
// and not the exclamation mark. Shift has to travel separately in the modifier mask.
std::optional<std::uint32_t> KeyCodes::keysym(std::uint32_t code) {
    const auto* entry = find(code);
    return entry ? std::optional(entry->keysym) : std::nullopt;
}

// Yields the unshifted Qt key only: code 48 gives Key_Tab, never Key_Backtab. Passing the result
// to `code` leads back to the same stored code for every row.
std::optional<Qt::Key> KeyCodes::qtKey(std::uint32_t code) {
    const auto* entry = find(code);
    return entry ? std::optional(entry->qtKey) : std::nullopt;
}

// The result names the physical key and drops whether the shifted form was asked for: Key_Equal
// and Key_Plus both give 24. Test the optional itself, not its value, since Key_A gives a present
// 0.
std::optional<std::uint32_t> KeyCodes::code(Qt::Key key) {
    // An empty `shiftedQtKey` compares unequal to every key, so rows without one match on `qtKey`
    // alone. No Qt key stands in two rows; a new row has to keep that, or the earlier row would
    // win.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.qtKey == key || e.shiftedQtKey == key; });
    return it == entries.end() ? std::nullopt : std::optional(it->code);
}

// Matches exactly, without folding case: 0x61 (a) gives code 0, while 0x41 (A) gives nullopt. A
// shifted keysym has to be reduced to the unshifted one first.
std::optional<std::uint32_t> KeyCodes::codeOfKeysym(std::uint32_t keysym) {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.keysym == keysym; });
    return it == entries.end() ? std::nullopt : std::optional(it->code);
}

} // namespace kuvo
