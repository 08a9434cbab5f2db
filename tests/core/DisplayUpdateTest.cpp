/*
 * Checks the value type that carries one change to a control on the display: each control in the
 * table has its own name string, and updates from the factory functions stop being equal as soon
 * as their kind, control or enabled flag differs.
 */
#include "DisplayUpdate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace limitcalc;

namespace {

TEST(DisplayUpdate, ControlNamesAreTheWindowsNames) {
    const std::pair<Control, const char*> names[] = {
        {Control::GroupBox1, "GroupBox1"},
        {Control::Label2, "Label2"},
        {Control::Label4, "Label4"},
        {Control::Label5, "Label5"},
        {Control::Label9, "Label9"},
        {Control::Label10, "Label10"},
        {Control::Label12, "Label12"},
        {Control::Label16, "Label16"},
        {Control::Label18, "Label18"},
        {Control::Edit6, "Edit6"},
        {Control::Edit7, "Edit7"},
        {Control::Edit8, "Edit8"},
        {Control::RadioButton1, "RadioButton1"},
        {Control::RadioButton2, "RadioButton2"},
        {Control::Panel3, "Panel3"},
        {Control::Panel4, "Panel4"},
        {Control::Panel5, "Panel5"},
    };
    // Collects the names as returned, so two controls answering with one string would leave fewer
    // entries than the 17 rows of the table.
    std::set<std::string> seen;
    for (const auto& [control, name] : names) {
        EXPECT_STREQ(ControlName(control), name);
        seen.insert(ControlName(control));
    }
    EXPECT_EQ(seen.size(), std::size(names));
}

TEST(DisplayUpdate, FactoriesAndEquality) {
    // Naming all four fields by hand also pins the enabled flag of a caption to false.
    EXPECT_EQ(DisplayUpdate::Caption(Control::Label5, "2 ohms"),
              (DisplayUpdate{UpdateKind::Caption, Control::Label5, "2 ohms", false}));
    EXPECT_EQ(DisplayUpdate::Enable(Control::RadioButton1, true).enabled, true);
    EXPECT_NE(DisplayUpdate::Caption(Control::Label5, "2 ohms"),
              DisplayUpdate::Caption(Control::Label18, "2 ohms"));
    // Control and text are the same here, so only the kind keeps the two apart.
    EXPECT_NE(DisplayUpdate::Caption(Control::Edit7, "4"),
              DisplayUpdate::Text(Control::Edit7, "4"));
    EXPECT_NE(DisplayUpdate::Enable(Control::RadioButton1, true),
              DisplayUpdate::Enable(Control::RadioButton1, false));
    EXPECT_EQ(DisplayUpdate::Fresh().kind, UpdateKind::FreshLook);
}

}  // namespace
