// The page saves that write many values into a track's working copy and then
// publish it: the Track AI page's Save, the Starting Grid page's Save and its
// Reset Defaults. Each is one replacement of the working copy with the bytes
// the values written one by one would give; a refusal at any step or a full
// disk says so once and leaves the files as they were.
#include <QFile>

#include "app/inifile.h"
#include "app/workingcopies.h"
#include "platform/files.h"
#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using testsupport::Click;

struct Key {
  const char* section;
  const char* key;
};

// The Track AI page's values in the order it writes them (Kyalami has no
// global hype scaling, which is never added).
const Key kTrackAIKeys[] = {{"ai_track", "brabham_fuel_load_per_lap"}, {"ai_track", "brm_fuel_load_per_lap"},
                            {"ai_track", "coventry_fuel_load_per_lap"}, {"ai_track", "eagle_fuel_load_per_lap"},
                            {"ai_track", "ferrari_fuel_load_per_lap"},  {"ai_track", "lotus_fuel_load_per_lap"},
                            {"ai_track", "murasama_fuel_load_per_lap"}, {"ai_track", "track_dlong_sep_coeff"},
                            {"GP", "dlong_speed_adj_coeff"},            {"GP", "dlong_speed_maximum"}};

QList<Key> GridKeys() {
  static const QList<QByteArray> names = [] {
    QList<QByteArray> out;
    for (int i = 0; i < 20; ++i) out << "stall_" + QByteArray::number(i);
    return out;
  }();
  QList<Key> out;
  for (const QByteArray& n : names) out.append(Key{"starting_grid_0", n.constData()});
  return out;
}

struct Writer {
  const char* name;
  QList<Key> keys;
  std::function<void(frmAI&)> act;
};

class TrackSavesTest : public TracksWindowTest {
 protected:
  QString Kyalami(const char* file) const { return Folder(QStringLiteral("kyalami")) + QLatin1Char('/') + file; }
  frmAI& Fresh() {
    window.reset();
    QDir(Tracks()).removeRecursively();
    AddFactoryTracks();
    frmAI& w = StartAndLoad();
    Dialogs().Clear();
    return w;
  }
  void ShowGridPage() {
    ShowTrackPage();
    testsupport::ClickTab(window->tabDrivers(19), 1);
  }
  std::vector<Writer> Writers() {
    return {
        {"Track AI Save",
         {std::begin(kTrackAIKeys), std::end(kTrackAIKeys)},
         [this](frmAI& w) {
           ShowTrackPage();
           testsupport::DragTo(w.hsc(317), 175);
           testsupport::DragTo(w.hsc(327), 2500);
           Click(w.cmd(kSaveButton));
         }},
        {"grid Save", GridKeys(),
         [this](frmAI& w) {
           ShowGridPage();
           testsupport::DragTo(w.hsc(316), 250);
           Click(w.cmd(kGridSaveButton));
         }},
        {"grid Reset Defaults", GridKeys(),
         [this](frmAI& w) {
           ShowGridPage();
           Click(w.cmd(kGridResetButton));
         }},
    };
  }
};

// The bytes of one replacement are those of the values written one by one.
TEST_F(TrackSavesTest, EachSaveWritesTheBytesOfItsValuesWrittenOneByOne) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    frmAI& w = Fresh();
    if (QString(writer.name).contains("Reset")) {
      // A last place of the user's (the page reads only the front rows) for the factory grid to replace.
      ASSERT_TRUE(WriteIniValue(QStringLiteral("starting_grid_0"), QStringLiteral("stall_19"),
                                QStringLiteral("3000.00 9.99"), Kyalami("track.vesk")));
    }
    const QByteArray before = ReadBytes(Kyalami("track.vesk"));
    writer.act(w);
    EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join('\n').toStdString();
    const QByteArray after = ReadBytes(Kyalami("track.vesk"));
    ASSERT_NE(after, before);
    EXPECT_EQ(ReadBytes(Kyalami("track.ini")), after);
    const QString expected = Kyalami("expected.vesk");
    WriteBytes(expected, before);
    for (const Key& k : writer.keys) {
      const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
      ASSERT_TRUE(WriteIniValue(section, key, GetIniValue(section, key, Kyalami("track.vesk")), expected));
    }
    EXPECT_EQ(ReadBytes(expected), after);
  }
}

// A refused write of the working copy leaves it whole; one refused at the
// publish (the backup, the write or the rename of track.ini) leaves track.ini
// whole. Either way one box says so.
TEST_F(TrackSavesTest, ARefusalAtAnyStepLeavesTheFilesWholeWithOneBox) {
  struct Step {
    platform::files::Op op;
    const char* file;
  };
  const Step steps[] = {{platform::files::Op::Write, "track.vesk"},
                        {platform::files::Op::Rename, "track.vesk"},
                        {platform::files::Op::Copy, "track.ini_backup"},
                        {platform::files::Op::Write, "track.ini"},
                        {platform::files::Op::Rename, "track.ini"}};
  for (const Writer& writer : Writers()) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(writer.name) + " refused at " + step.file);
      frmAI& w = Fresh();
      const QByteArray copy = ReadBytes(Kyalami("track.vesk")), published = ReadBytes(Kyalami("track.ini"));
      const QString target = Kyalami(step.file);
      platform::files::SetFaultRule(
          [&](platform::files::Op op, const QString& p) { return op == step.op && p == target; });
      writer.act(w);
      platform::files::SetFaultRule({});
      EXPECT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join('\n').toStdString();
      EXPECT_EQ(ReadBytes(Kyalami("track.ini")), published);
      if (QByteArray(step.file) == "track.vesk") {
        EXPECT_EQ(ReadBytes(Kyalami("track.vesk")), copy);
      }
    }
  }
}

// A full disk (a file-size limit below the track file) refuses the working
// copy's write: one box naming it, every file of the circuit as it was.
TEST_F(TrackSavesTest, AFullDiskLeavesEveryFileWithOneBox) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    frmAI& w = Fresh();
    const QStringList names = QDir(Folder(QStringLiteral("kyalami"))).entryList(QDir::Files);
    QList<QByteArray> before;
    for (const QString& n : names) before << Bytes(QStringLiteral("kyalami"), n);
    {
      testsupport::FileSizeLimit limit(2048);
      writer.act(w);
    }
    ASSERT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join('\n').toStdString();
    EXPECT_EQ(Dialogs().shown()[0].text, testsupport::WithPath(UnableToWriteText, Kyalami("track.vesk")));
    EXPECT_EQ(QDir(Folder(QStringLiteral("kyalami"))).entryList(QDir::Files), names);
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(Bytes(QStringLiteral("kyalami"), names[i]), before[i]) << names[i].toStdString();
  }
}

// Reset Defaults of one circuit or of all writes factory files: under the
// limit it says why once (the working copies left alone need no second box)
// and leaves the circuit's files.
TEST_F(TrackSavesTest, AResetOnAFullDiskLeavesTheCircuitsWithOneBox) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all circuits" : "one circuit");
    frmAI& w = Fresh();
    ShowTrackPage();
    if (all) Click(w.opt(kResetAll));
    const QByteArray published = ReadBytes(Kyalami("track.ini")), copy = ReadBytes(Kyalami("track.vesk"));
    Dialogs().AnswerYes();
    {
      testsupport::FileSizeLimit limit(2048);
      Click(w.cmd(kResetButton));
    }
    ASSERT_EQ(Dialogs().shown().size(), 2) << Dialogs().Texts().join('\n').toStdString();
    EXPECT_TRUE(Dialogs().shown()[1].text.contains(QStringLiteral("could not be written")))
        << Dialogs().Texts()[1].toStdString();
    EXPECT_EQ(ReadBytes(Kyalami("track.ini")), published);
    EXPECT_EQ(ReadBytes(Kyalami("track.vesk")), copy);
    EXPECT_EQ(QDir(Folder(QStringLiteral("kyalami"))).entryList(QDir::Files),
              QStringList({"track.ini", "track.vesk"}));
  }
}

}  // namespace
}  // namespace trackstest
