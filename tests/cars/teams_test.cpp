/*
 * Holds the team folder table to the driver editor's team table row by row, then checks the
 * look-ups by team name and the rule for plain file names.
 */
#include <gtest/gtest.h>

#include "cars/carteams.h"
#include "drivers/drivertables.h"

namespace {

using namespace tavrin::cars;

TEST(TeamFolderTable, AgreesWithTheDriverEditorsTeamTable) {
  const auto& teams = tavrin::drivers::TeamTable();
  ASSERT_EQ(TeamFolderTable().size(), 7);
  ASSERT_EQ(teams.size(), 7);
  for (int i = 0; i < 7; ++i) {
    const auto& row = TeamFolderTable()[i];
    EXPECT_EQ(row.number, i);
    EXPECT_EQ(row.name, teams[i].name);
    EXPECT_EQ(row.folder, teams[i].carFolder);
    EXPECT_EQ(row.badge, teams[i].badge);
    EXPECT_EQ(row.listPosition, teams[i].listPosition);
    // The prefix is derived from the folder, its first three letters: "coventry" needs "cov".
    EXPECT_EQ(row.prefix, row.folder.left(3));
    EXPECT_TRUE(IsPlainName(row.folder));
  }
}

TEST(TeamLookups, FolderAndDisplayNames) {
  // A team answers to its display name or its folder, so "Cooper" and "coventry" both give 2. The
  // second index swaps the last two teams, lotus 5 to 6 and murasama 6 to 5. An unknown name gives
  // -1, and the leading space in " brm" is enough to make it unknown.
  const struct {
    const char* name;
    int index, alt;
    const char* folder;
  } cases[] = {{"brabham", 0, 0, "brabham"},   {"BRM", 1, 1, "brm"},        {"Cooper", 2, 2, "coventry"},
               {"coventry", 2, 2, "coventry"}, {"eagle", 3, 3, "eagle"},    {"FERRARI", 4, 4, "ferrari"},
               {"lotus", 5, 6, "lotus"},       {"honda", 6, 5, "murasama"}, {"Murasama", 6, 5, "murasama"},
               {" brm", -1, -1, ""},           {"Vantor", -1, -1, ""},      {"not found!", -1, -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetTeamIndex(c.name), c.index);
    EXPECT_EQ(GetTeamIndexAlt(c.name), c.alt);
    EXPECT_EQ(TeamFolderOf(c.name), c.folder);
  }
}

TEST(PlainNames, RejectsAnythingThatLeavesAFolder) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:", "..\\x", "a\tb", "\x7f"})
    EXPECT_FALSE(IsPlainName(bad)) << bad;
  // Dots are refused as a whole name of one or two; "..." and "a..b" pass.
  for (const char* good : {"Red Wheels", "fer12.3do", "...", "a..b", "veskacc_x.vesk"})
    EXPECT_TRUE(IsPlainName(good)) << good;
}

}  // namespace
