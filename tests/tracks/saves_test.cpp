// The page saves that write many values into a track's working copy and then
// publish it: the Track AI page's Save, the Starting Grid page's Save and its
// Reset Defaults. Each is one replacement of the working copy with the bytes
// the values written one by one would give; a refusal at any step or a full
// disk says so once and leaves the files as they were.
#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <QScrollBar>
#include <QTemporaryDir>

#include "app/inifile.h"
#include "app/workingcopies.h"
#include "catalogue/cataloguetable.h"
#include "platform/files.h"
#include "saving/groupwriters.h"
#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using testsupport::Click;

struct Key {
  QByteArray section, key;
};

// The Track AI page's values in the order it writes them (Kyalami has no
// global hype scaling, which is never added).
const Key kTrackAIKeys[] = {{"ai_track", "brabham_fuel_load_per_lap"}, {"ai_track", "brm_fuel_load_per_lap"},
                            {"ai_track", "coventry_fuel_load_per_lap"}, {"ai_track", "eagle_fuel_load_per_lap"},
                            {"ai_track", "ferrari_fuel_load_per_lap"},  {"ai_track", "lotus_fuel_load_per_lap"},
                            {"ai_track", "murasama_fuel_load_per_lap"}, {"ai_track", "track_dlong_sep_coeff"},
                            {"GP", "dlong_speed_adj_coeff"},            {"GP", "dlong_speed_maximum"}};

QList<Key> GridKeys() {
  QList<Key> out;
  for (int i = 0; i < 20; ++i) out.append(Key{"starting_grid_0", "stall_" + QByteArray::number(i)});
  return out;
}

struct Step {
  platform::files::Op op;
  QString file;
};

// A save: what it does, the file it writes (source) and where those bytes end
// up (result: the same file, or the chosen file the close commits it to), the
// keys it writes in their order, and the steps at which a refusal is tried.
struct Writer {
  const char* name;
  std::function<void(frmAI&)> act;
  QString source, result;
  std::function<QList<Key>(frmAI&)> keys;
  QList<Step> steps;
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
  static const catalogue::SliderRow& Row(const char* key) {
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (qstrcmp(row.key, key) == 0) return row;
    throw std::runtime_error(key);
  }
  static void Nudge(frmAI& w, const char* key) {
    QScrollBar* s = w.hsc(Row(key).slider);
    s->setValue(s->value() + 1);
  }
  // The keys the groups of these sliders write, in the order they write them.
  static QList<Key> GroupKeys(frmAI& w, const QList<const char*>& sliders) {
    QList<Key> out;
    for (const char* slider : sliders)
      for (const IniValue& v : saving::GroupValues(w, Row(slider).group))
        out.append(Key{v.section.toLatin1(), v.key.toLatin1()});
    return out;
  }
  std::vector<Writer> Writers() {
    const QList<Step> trackSteps = {{platform::files::Op::Write, Kyalami("track.vesk")},
                                    {platform::files::Op::Rename, Kyalami("track.vesk")},
                                    {platform::files::Op::Copy, Kyalami("track.ini_backup")},
                                    {platform::files::Op::Write, Kyalami("track.ini")},
                                    {platform::files::Op::Rename, Kyalami("track.ini")}};
    const QList<Key> trackAI(std::begin(kTrackAIKeys), std::end(kTrackAIKeys));
    const QString copy = AIWorkingCopy, chosen = AIFilePath;
    const QList<Step> aiSteps = {{platform::files::Op::Write, copy}, {platform::files::Op::Rename, copy}};
    const QList<const char*> two = {"nominal_downforce_coeff", "min_dlat_sep_back"};
    return {
        {"Track AI Save",
         [this](frmAI& w) {
           ShowTrackPage();
           testsupport::DragTo(w.hsc(317), 175);
           testsupport::DragTo(w.hsc(327), 2500);
           Click(w.cmd(kSaveButton));
         },
         Kyalami("track.vesk"), Kyalami("track.vesk"), [trackAI](frmAI&) { return trackAI; }, trackSteps},
        {"grid Save",
         [this](frmAI& w) {
           ShowGridPage();
           testsupport::DragTo(w.hsc(316), 250);
           Click(w.cmd(kGridSaveButton));
         },
         Kyalami("track.vesk"), Kyalami("track.vesk"), [](frmAI&) { return GridKeys(); }, trackSteps},
        {"grid Reset Defaults",
         [this](frmAI& w) {
           ShowGridPage();
           Click(w.cmd(kGridResetButton));
         },
         Kyalami("track.vesk"), Kyalami("track.vesk"), [](frmAI&) { return GridKeys(); }, trackSteps},
        {"AI group Save",
         [](frmAI& w) {
           Nudge(w, "nominal_downforce_coeff");
           Click(w.cmd(catalogue::Info(Row("nominal_downforce_coeff").group).save));
         },
         copy, copy, [](frmAI& w) { return GroupKeys(w, {"nominal_downforce_coeff"}); }, aiSteps},
        {"AI Save All",
         [this, two](frmAI& w) {
           for (const char* k : two) Nudge(w, k);
           Dialogs().AnswerYes();
           testsupport::ClickTab(w.tabDrivers(0), 1);
         },
         copy, copy, [two](frmAI& w) { return GroupKeys(w, two); }, aiSteps},
        {"two AI groups at the close",
         [this, two](frmAI& w) {
           for (const char* k : two) Nudge(w, k);
           w.saving.DriverFileChanged = true;
           Dialogs().AnswerYes();  // shut down
           Dialogs().AnswerYes();  // save the pages
           Dialogs().AnswerYes();  // overwrite the chosen files
           // Pages that could not be saved stop the close before the commit is asked.
           if (!w.close()) Dialogs().DropUnusedAnswers();
         },
         copy, chosen, [two](frmAI& w) { return GroupKeys(w, two); }, aiSteps},
    };
  }
  // The boxes that are no questions.
  int Boxes() {
    int n = 0;
    for (const auto& shown : Dialogs().shown()) n += shown.kind != testsupport::Shown::YesNo;
    return n;
  }
};

// The bytes of one replacement are those of the values written one by one.
TEST_F(TrackSavesTest, EachSaveWritesTheBytesOfItsValuesWrittenOneByOneOnce) {
  for (int i = 0; i < int(Writers().size()); ++i) {
    frmAI& w = Fresh();
    const Writer writer = Writers()[i];
    SCOPED_TRACE(writer.name);
    if (QString(writer.name).contains("Reset")) {
      // A last place of the user's (the page reads only the front rows) for the factory grid to replace.
      ASSERT_TRUE(WriteIniValue(QStringLiteral("starting_grid_0"), QStringLiteral("stall_19"),
                                QStringLiteral("3000.00 9.99"), Kyalami("track.vesk")));
    }
    const QByteArray before = ReadBytes(writer.source);
    QHash<QString, int> writes;
    platform::files::SetFaultRule([&](platform::files::Op op, const QString& p) {
      if (op == platform::files::Op::Write) ++writes[p];
      return false;
    });
    writer.act(w);
    platform::files::SetFaultRule({});
    EXPECT_EQ(Boxes(), 0) << Dialogs().Texts().join('\n').toStdString();
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    const QByteArray after = ReadBytes(writer.result);
    ASSERT_NE(after, before);
    if (writer.source.endsWith(QStringLiteral("track.vesk"))) {
      EXPECT_EQ(ReadBytes(Kyalami("track.ini")), after);
    }
    const QString expected = writer.result + QStringLiteral(".expected");
    WriteBytes(expected, before);
    for (const Key& k : writer.keys(w)) {
      const QString section = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
      ASSERT_TRUE(WriteIniValue(section, key, GetIniValue(section, key, writer.result), expected));
    }
    EXPECT_EQ(ReadBytes(expected), after);
    QFile::remove(expected);
  }
}

// The close with every kind of pending work (two AI groups, the Track AI and
// Starting Grid pages of one circuit, a driver file to commit, both commits
// with "Overwrite" ticked): each file it writes is written once, and the
// circuit's backup is the circuit before the close.
TEST_F(TrackSavesTest, TheCloseWritesEachFileOnce) {
  frmAI& w = Fresh();
  ShowTrackPage();
  testsupport::DragTo(w.hsc(317), 175);
  ShowGridPage();
  testsupport::DragTo(w.hsc(316), 250);
  for (const char* k : {"nominal_downforce_coeff", "min_dlat_sep_back"}) Nudge(w, k);
  w.saving.DriverFileChanged = true;
  const QByteArray published = ReadBytes(Kyalami("track.ini"));
  QHash<QString, int> writes;
  platform::files::SetFaultRule([&](platform::files::Op op, const QString& p) {
    if (op == platform::files::Op::Write) ++writes[p];
    return false;
  });
  Dialogs().AnswerYes();  // shut down
  Dialogs().AnswerYes();  // save the AI pages
  Dialogs().AnswerYes();  // overwrite the chosen files
  Dialogs().AnswerYes();  // save the track pages
  EXPECT_TRUE(w.close());
  platform::files::SetFaultRule({});
  EXPECT_EQ(Boxes(), 0) << Dialogs().Texts().join('\n').toStdString();
  EXPECT_FALSE(writes.isEmpty());
  for (auto it = writes.cbegin(); it != writes.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
  EXPECT_EQ(ReadBytes(Kyalami("track.ini_backup")), published) << "the backup holds the circuit before both edits";
}

// A refused write of the working copy leaves it whole; one refused at the
// publish (the backup, the write or the rename of track.ini) leaves track.ini
// whole. Either way one box says so.
TEST_F(TrackSavesTest, ARefusalAtAnyStepLeavesTheFilesWholeWithOneBox) {
  for (int i = 0; i < int(Writers().size()); ++i) {
    const qsizetype steps = Writers()[i].steps.size();
    for (qsizetype j = 0; j < steps; ++j) {
      frmAI& w = Fresh();
      const Writer writer = Writers()[i];
      const Step step = writer.steps[j];
      SCOPED_TRACE(std::string(writer.name) + " refused at " + step.file.toStdString());
      // What the user's program reads stays whole: a track's published file, else where the bytes end up.
      const QString whole =
          writer.source.endsWith(QStringLiteral("track.vesk")) ? Kyalami("track.ini") : writer.result;
      const QByteArray copy = ReadBytes(writer.source), published = ReadBytes(whole);
      platform::files::SetFaultRule(
          [&](platform::files::Op op, const QString& p) { return op == step.op && p == step.file; });
      writer.act(w);
      platform::files::SetFaultRule({});
      EXPECT_EQ(Boxes(), 1) << Dialogs().Texts().join('\n').toStdString();
      EXPECT_EQ(ReadBytes(whole), published);
      if (step.file == writer.source && platform::files::FileExists(writer.source)) {
        EXPECT_EQ(ReadBytes(writer.source), copy);
      }
    }
  }
}

// A full disk (a file-size limit below the track file) refuses the working
// copy's write: one box naming it, every file of the circuit as it was.
TEST_F(TrackSavesTest, AFullDiskLeavesEveryFileWithOneBox) {
  for (int i = 0; i < int(Writers().size()); ++i) {
    frmAI& w = Fresh();
    const Writer writer = Writers()[i];
    SCOPED_TRACE(writer.name);
    const QString folder = QFileInfo(writer.result).absolutePath();
    const QStringList names = QDir(folder).entryList(QDir::Files);
    QList<QByteArray> before;
    for (const QString& n : names) before << ReadBytes(folder + QLatin1Char('/') + n);
    {
      testsupport::FileSizeLimit limit(2048);
      writer.act(w);
    }
    ASSERT_EQ(Boxes(), 1) << Dialogs().Texts().join('\n').toStdString();
    EXPECT_TRUE(Dialogs().shown().last().text.contains(QDir::toNativeSeparators(writer.source)))
        << Dialogs().Texts().join('\n').toStdString();
    if (writer.source == writer.result) {
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), names);
      for (int n = 0; n < names.size(); ++n)
        EXPECT_EQ(ReadBytes(folder + QLatin1Char('/') + names[n]), before[n]) << names[n].toStdString();
    } else {
      EXPECT_EQ(ReadBytes(writer.result), before[names.indexOf(QFileInfo(writer.result).fileName())]);
    }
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
// A circuit's working copy replaced by a link (to a file of the user's
// elsewhere) between the page's read and its Save: the link is never written
// through; the copy is made again from the track file (every save was
// published, so nothing is lost) and the save goes on, with no box. The file
// at the link's end stays byte for byte, mode and inode included.
TEST_F(TrackSavesTest, ALinkPutInPlaceOfTheCircuitsCopyIsNeverWrittenThrough) {
  const struct {
    const char* page;
    bool grid;
  } rows[] = {{"Track AI", false}, {"Starting Grid", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    frmAI& w = Fresh();
    row.grid ? ShowGridPage() : ShowTrackPage();
    QTemporaryDir outside;
    const QString end = outside.filePath(QStringLiteral("mine.ini"));
    const QByteArray mine = SmallTrackFile(QStringLiteral("Mine"));
    WriteBytes(end, mine);
    ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &before), 0);
    const QString copy = Kyalami("track.vesk");
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::link(end, copy));
    const QByteArray published = ReadBytes(Kyalami("track.ini"));
    if (row.grid) {
      testsupport::DragTo(w.hsc(316), 250);
      Click(w.cmd(kGridSaveButton));
    } else {
      testsupport::DragTo(w.hsc(317), 175);
      Click(w.cmd(kSaveButton));
    }
    EXPECT_EQ(Boxes(), 0) << Dialogs().Texts().join('\n').toStdString();
    EXPECT_NE(ReadBytes(Kyalami("track.ini")), published) << "saved";
    EXPECT_FALSE(platform::files::IsLink(copy));
    EXPECT_EQ(ReadBytes(end), mine);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

}  // namespace trackstest
