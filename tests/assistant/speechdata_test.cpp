// The assistant's data files: every set the code draws from has the draws
// it needs, and the menu and command tables agree.
#include <gtest/gtest.h>

#include <QSet>

#include "assistant/assistant.h"
#include "assistant/speech.h"
#include "platform/datatable.h"

namespace tavrin::assistant {
namespace {

// Walks the sets against a hand-kept table of draw counts, then each single step against the rules
// for its action. Changing how many draws a set has in the data means changing its number here
// too.
TEST(SpeechData, EverySetHasItsDrawsAndEveryStepItsText) {
  // Loading comes first and ends the test if it throws, since everything below reads the same
  // steps.
  ASSERT_NO_THROW(SpeechSteps());
  const struct {
    const char* set;
    int draws;
  } sets[] = {{"click", 10},    {"drag", 10},          {"drop", 10},
              {"sneeze", 8},    {"buildup", 3},        {"resume", 5},
              {"christmas", 8}, {"new-year", 8},       {"ordinary", 8},
              {"bored", 5},     {"chatter", 15},       {"lowest", 8},
              {"take", 3},      {"help", 3},           {"congratulate", 6},
              {"closing", 5},   {"announce-first", 3}, {"announce-second", 3},
              {"first-run", 0}, {"return", 0}};
  for (const auto& s : sets) {
    const QString set = QString::fromLatin1(s.set);
    SCOPED_TRACE(s.set);
    EXPECT_EQ(Draws(set), s.draws);
    // Numbered draws start at 1, so "click" is checked for 1 to 10. A set with 0 draws, such as
    // "first-run", runs the loop once with d = 0, where its only steps are kept.
    for (int d = s.draws ? 1 : 0; d <= s.draws; ++d) EXPECT_FALSE(StepsOf(set, d).isEmpty()) << d;
  }
  for (const Step& s : SpeechSteps()) {
    SCOPED_TRACE((s.set + QLatin1Char(' ') + QString::number(s.draw)).toStdString());
    const bool bare = s.action == QLatin1String("hide") || s.action == QLatin1String("show") ||
                      s.action == QLatin1String("away") || s.action == QLatin1String("busy") ||
                      s.action == QLatin1String("yield");
    // Compared both ways: a bare action that carries text fails, and so does any other action
    // without it.
    EXPECT_EQ(s.text.isEmpty(), bare);
    EXPECT_FALSE(s.text.contains(QLatin1Char('{')));  // every name put in
    // The text of a "pick" is the name of another set. That set needs numbered draws, so picking
    // "first-run" with its 0 would fail.
    if (s.action == QLatin1String("pick")) EXPECT_GT(Draws(s.text), 0);
    // Only our own reserved domain, and no bookmark outside the lessons.
    if (s.text.contains(QLatin1Char('@'))) EXPECT_TRUE(s.text.contains(QLatin1String("@vesk.example")));
    // Any case counts, because the speech parser also takes \MRK= as a bookmark.
    EXPECT_FALSE(s.text.contains(QLatin1String("\\mrk"), Qt::CaseInsensitive));
  }
}

TEST(SpeechData, CommandsAndMenusAgree) {
  const QStringList names = MenuCommandNames();
  EXPECT_EQ(names.size(), 33);
  // A set drops duplicates, so 33 here as well as above means no name comes twice.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 33);
  static constexpr platform::datatable::Column kMenus[] = {{"mode", platform::datatable::Type::Int},
                                                           {"role", platform::datatable::Type::Text},
                                                           {"name", platform::datatable::Type::Text},
                                                           {"caption", platform::datatable::Type::Text},
                                                           {"voice", platform::datatable::Type::Text, true}};
  QSet<QString> onMenus;
  // A command may stand on the menus of several modes and is counted once. Each row's name must be
  // a known command, so 33 different ones at the end mean every command is on some menu.
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/assistant/menus.tsv"), kMenus)) {
    EXPECT_TRUE(names.contains(r.text("name"))) << r.text("name").toStdString();
    EXPECT_TRUE(r.integer("mode") >= 1 && r.integer("mode") <= 8);
    onMenus.insert(r.text("name"));
  }
  EXPECT_EQ(onMenus.size(), 33);
  static constexpr platform::datatable::Column kCommands[] = {{"name", platform::datatable::Type::Text},
                                                              {"action", platform::datatable::Type::Text},
                                                              {"argument", platform::datatable::Type::Text, true}};
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/assistant/commands.tsv"), kCommands)) {
    SCOPED_TRACE(r.text("name").toStdString());
    const QString action = r.text("action");
    // A script command finds its steps under its own name at draw 0. An announcement's argument
    // must be one of the listed numbers; text that is no number becomes 0 and fails. An action not
    // named here reaches the last branch, which takes only "mainmenu" and "exit".
    if (action == QLatin1String("script"))
      EXPECT_FALSE(StepsOf(r.text("name"), 0).isEmpty());
    else if (action == QLatin1String("lesson"))
      EXPECT_TRUE(r.text("argument").startsWith(QLatin1String("Run")));
    else if (action == QLatin1String("announce"))
      EXPECT_TRUE(QList<int>({3, 4, 5, 6, 8}).contains(r.text("argument").toInt()));
    else
      EXPECT_TRUE(action == QLatin1String("mainmenu") || action == QLatin1String("exit"));
  }
}

}  // namespace
}  // namespace tavrin::assistant
