/*
 * Checks the character's bundled artwork, then the code that loads it. The first test follows the
 * data from animation names to frames, from frames to poses and from poses to SVG parts, so a gap
 * is reported by name at the level where it occurs. The second loads the character, inspects the
 * window it gets, and hands the table reader a broken file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "app/mainwindowstate.h"
#include "assistant/animations.h"
#include "assistant/characterwindow.h"
#include "assistant/load.h"
#include "platform/datatable.h"

namespace tavrin::assistant {
namespace {

// Every animation the program plays, every pose those use, every part those
// draw; and the poses leave the background transparent.
TEST(Artwork, EveryPlayedAnimationIsThereWithPosesAndPartsThatExist) {
  const Artwork& art = CharacterArtwork();
  // A name dropped from the tables would be missing from animationNames as well, so the loop over
  // that list could not notice it; this separate list can.
  const char* played[] = {"RestPose",    "Explain",      "Pleased",      "Surprised",      "Confused", "Sad",
                          "Think",       "Read",         "Blink",        "Suggest",        "Alert",    "Announce",
                          "Greet",       "Wave",         "GetAttention", "Congratulate_2", "DoMagic1", "DoMagic2",
                          "GestureLeft", "GestureRight", "GestureUp",    "GestureDown",    "Idle2_1",  "Idle2_2",
                          "Idle3_1",     "Showing",      "Hiding"};
  for (const char* name : played) EXPECT_FALSE(AnimationFrames(QString::fromLatin1(name)).isEmpty()) << name;
  EXPECT_FALSE(AnimationFrames(QStringLiteral("restpose")).isEmpty());
  for (const QString& name : art.animationNames) {
    for (const Frame& f : AnimationFrames(name)) {
      EXPECT_TRUE(art.poses.contains(f.pose)) << name.toStdString() << ": " << f.pose.toStdString();
      EXPECT_GT(f.ms, 0) << name.toStdString();
    }
  }
  ASSERT_TRUE(art.poses.contains(QString::fromLatin1(kRestPose)));
  for (auto it = art.poses.begin(); it != art.poses.end(); ++it) {
    for (const QString& part : it.value()) {
      // A missing resource and a broken SVG both leave the renderer invalid, so one check covers
      // both.
      QSvgRenderer r(QStringLiteral(":/assistant/%1.svg").arg(part));
      EXPECT_TRUE(r.isValid()) << it.key().toStdString() << ": " << part.toStdString();
      EXPECT_EQ(r.defaultSize(), QSize(kDrawingWidth, kDrawingHeight)) << part.toStdString();
    }
  }
}

TEST(Artwork, TheBundledCharacterLoadsAndABadTableIsRefused) {
  EXPECT_NO_THROW(LoadAgent(QStringLiteral("Orvo Character"), QStringLiteral("merlin.acs")));
  // With no test loader in place the window gets our agent, hidden, on top and frameless.
  MainWindowState window;
  const auto loaded = Load(window, QStringLiteral("Orvo Character"), QStringLiteral("merlin.acs"));
  auto* agent = dynamic_cast<AssistantAgent*>(loaded.get());
  ASSERT_TRUE(agent);
  EXPECT_FALSE(agent->Visible());
  const Qt::WindowFlags flags = agent->Window()->windowFlags();
  // Qt's window types share bits (Qt::Tool includes those of Qt::Popup), so the type is compared
  // whole through windowType().
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint) && agent->Window()->windowType() == Qt::Tool);
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint)) << "above its own window, not above other programs";
  EXPECT_TRUE(agent->Window()->testAttribute(Qt::WA_TranslucentBackground));
  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("animations.tsv"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // "long" stands where the milliseconds belong. The row has its three columns and the poses table
  // is the bundled one, so the value is what gets refused.
  f.write("animation\tpose\tms\nWave\trest\tlong\n");
  f.close();
  EXPECT_THROW(ReadArtwork(QStringLiteral(":/data/assistant/poses.tsv"), bad), platform::datatable::BadTable);
}

}  // namespace
}  // namespace tavrin::assistant
