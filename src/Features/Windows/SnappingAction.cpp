/*
 * Holds one table with the name, title and default shortcut of the snapping actions, and answers
 * the lookups from it. Single actions are found by their numeric value, while the full list and
 * the shortcut bindings are built from the table once, at first use, and then shared by reference.
 * The order of the rows is therefore both the order of those lists and the key to the lookups.
 */
#include "Features/Windows/SnappingAction.h"

#include "Support/Text.h"

namespace kuvo {

namespace {

// The texts are plain literals so the table can be constexpr; they become QStrings when asked for.
struct SnappingActionRow {
    SnappingAction action;
    const char* name;
    const char* title;
    std::uint32_t keyCode;
    std::uint32_t modifiers;
};

// The modifiers tell apart rows with the same key: 124 is the right half with ctrlAlt and the next
// display with ctrlAltSuper.
constexpr std::uint32_t ctrlAlt = Shortcut::control | Shortcut::option;
constexpr std::uint32_t ctrlAltShift = ctrlAlt | Shortcut::shift;
constexpr std::uint32_t ctrlAltSuper = ctrlAlt | Shortcut::command;

// Key codes are the stored virtual codes: arrows 123 to 126, Return 36, Delete 51.
constexpr std::array<SnappingActionRow, 21> snappingRows{{
    {SnappingAction::leftHalf, "leftHalf", "Left half", 123, ctrlAlt},
    {SnappingAction::rightHalf, "rightHalf", "Right half", 124, ctrlAlt},
    {SnappingAction::maximize, "maximize", "Maximize", 126, ctrlAlt},
    {SnappingAction::center, "center", "Centre", 125, ctrlAlt},
    {SnappingAction::topLeft, "topLeft", "Top-left quarter", 32, ctrlAlt},
    {SnappingAction::topRight, "topRight", "Top-right quarter", 34, ctrlAlt},
    {SnappingAction::bottomLeft, "bottomLeft", "Bottom-left quarter", 38, ctrlAlt},
    {SnappingAction::bottomRight, "bottomRight", "Bottom-right quarter", 40, ctrlAlt},
    {SnappingAction::topHalf, "topHalf", "Top half", 126, ctrlAltShift},
    {SnappingAction::bottomHalf, "bottomHalf", "Bottom half", 125, ctrlAltShift},
    {SnappingAction::firstThird, "firstThird", "First third", 2, ctrlAlt},
    {SnappingAction::centerThird, "centerThird", "Middle third", 3, ctrlAlt},
    {SnappingAction::lastThird, "lastThird", "Last third", 5, ctrlAlt},
    {SnappingAction::firstTwoThirds, "firstTwoThirds", "First two thirds", 14, ctrlAlt},
    {SnappingAction::lastTwoThirds, "lastTwoThirds", "Last two thirds", 17, ctrlAlt},
    {SnappingAction::almostMaximize, "almostMaximize", "Almost maximize (with a margin)", 36, ctrlAlt},
    {SnappingAction::larger, "larger", "Larger", 24, ctrlAlt},
    {SnappingAction::smaller, "smaller", "Smaller", 27, ctrlAlt},
    {SnappingAction::restore, "restore", "Restore the previous size", 51, ctrlAlt},
    {SnappingAction::nextDisplay, "nextDisplay", "Move to the next display", 124, ctrlAltSuper},
    {SnappingAction::previousDisplay, "previousDisplay", "Move to the previous display", 123, ctrlAltSuper},
}};

// Relies on the actions' values counting from 1 in the order of the rows, so leftHalf, as 1, finds
// row 0. A new action needs its row at the matching place, and the array size raised.
const SnappingActionRow& snappingRow(SnappingAction action) {
    return snappingRows[static_cast<std::size_t>(action) - 1];
}

} // namespace

const std::array<SnappingAction, 21>& allSnappingActions() {
    // A local static is initialised once, even with several threads calling, and the reference
    // stays valid until the program exits.
    static const std::array<SnappingAction, 21> all = [] {
        std::array<SnappingAction, 21> result{};
        for (std::size_t i = 0; i < snappingRows.size(); ++i)
            result[i] = snappingRows[i].action;
        return result;
    }();
    return all;
}

// The same name forms part of the binding's identifier, so renaming a row changes that as well.
QString snappingActionName(SnappingAction action) {
    return QString::fromLatin1(snappingRow(action).name);
}

QString snappingActionTitle(SnappingAction action) {
    // Looked up at each call, unlike the titles stored in snappingShortcuts.
    return T(snappingRow(action).title);
}

const std::vector<ShortcutBinding>& snappingShortcuts() {
    // Built at first use, so the titles are in the interface language chosen by then.
    static const std::vector<ShortcutBinding> bindings = [] {
        std::vector<ShortcutBinding> result;
        // The number is 100 plus the action's value: leftHalf gets "snapping.leftHalf" and 101,
        // and the last row gets 121. Reordering the actions would renumber the bindings.
        for (const SnappingActionRow& row : snappingRows)
            result.push_back({QStringLiteral("snapping.") + QString::fromLatin1(row.name),
                              100 + static_cast<std::uint32_t>(row.action), T(row.title),
                              Shortcut{row.keyCode, row.modifiers}});
        return result;
    }();
    return bindings;
}

// These four are the actions whose size SnapGeometry::target takes from its fraction; the two
// lists must agree.
bool isHalfAction(SnappingAction action) {
    return action == SnappingAction::leftHalf || action == SnappingAction::rightHalf ||
           action == SnappingAction::topHalf || action == SnappingAction::bottomHalf;
}

} // namespace kuvo
