#include "cars/installer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <optional>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "cars/carteams.h"
#include "cars/journal.h"
#include "cars/recovery.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::cars {

namespace files = platform::files;
namespace dialogs = platform::dialogs;
namespace vb = platform::vb;

namespace {

const QString kVeskBmp = QStringLiteral("vesk.bmp");

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The name in the list that matches without regard to case, or empty.
QString FindName(const QStringList& names, const QString& name) {
  for (const QString& n : names)
    if (SameName(n, name)) return n;
  return {};
}

QString Join(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// An install or a removal changes the car folder only by renames, all planned
// before the first one runs. The journal file beside the scratch folders holds
// the plan, written whole (flushed) before each folder is made and once more
// before the first rename, and then "state" lines, one added after each rename
// made or undone: hints for whoever reads it, never followed. Its lines,
// fields separated by tabs, places relative to the cars folder (a moved
// simulation repairs its own work): "what", "token" (also written into a
// marker file in each scratch folder), "made" (a backup folder this run made),
// "scratch" (a folder of this run emptied at the end), "staged", "move" (a
// planned rename). The settings store's record leads: before each whole write
// and before each step it records the token, the digest of the planned lines,
// the digest of the plan before (the file still holds it when a stop came
// between the two writes; accepted only while no rename was made) and the
// phase: "plan" (no rename made), "run" (renames made or not), "done",
// "undone". A repair acts on the record's phase and finds each rename's
// progress in the folders; a journal planted in the cars folder proves nothing
// and is set aside.
const QString kJournalName = QStringLiteral("cars/.tavrin-journal");
// The cars folder as it is spelt on disk: "Cars" is the same folder as "cars".
QString CarsFolder() { return journal::CarsFolder(); }
QString JournalPath() { return CarsFolder() + QStringLiteral("/.tavrin-journal"); }
const QString kMarker = QStringLiteral(".tavrin-token");
// The names of the scratch folders directly under cars.
QStringList ScratchKinds() {
  return {QStringLiteral(".tavrin-staging*"), QStringLiteral(".tavrin-displaced*"), QStringLiteral(".tavrin-record*")};
}
constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
const QString kRecord = journal::keys::kInstall;
// The record's fields besides the simulation it belongs to: token, digest, digest before, phase.
constexpr int kRecordFields = 4;
// Journals are read whole, up to this size (a thousand planned renames take a tenth of it).
constexpr qint64 kJournalLimit = 4 * 1024 * 1024;

struct Refusal {
  QString message;
};

// A place as the journal names it: relative to the cars folder.
QByteArray ToLine(const QString& path) {
  const QString clean = QDir::cleanPath(path), cars = CarsFolder() + QLatin1Char('/');
  const QString rel = clean.startsWith(cars) ? clean.mid(cars.size()) : clean;
  if (!journal::FitsField(rel))
    throw Refusal{QStringLiteral("Nothing has been changed: the name %1 holds a tab or a line break, which Tavrin "
                                 "cannot write into its journal. Please rename it and try again.")
                      .arg(QDir::toNativeSeparators(clean))};
  return rel.toUtf8();
}
QString FromLine(const QString& field) {
  if (field.isEmpty()) return field;
  return QDir::cleanPath(QDir::isRelativePath(field) ? CarsFolder() + QLatin1Char('/') + field : field);
}
// The outcome of a repair until its box has been shown.
const QString kOutcome = journal::keys::kInstallUntold;
// The scratch folders left over that could not be removed, as last named to the user.
const QString kUnremovedRecord = journal::keys::kNotRemoved;

// Whether the path is a plain name directly inside the folder (both clean paths).
bool DirectlyIn(const QString& path, const QString& folder) {
  return path.startsWith(folder + QLatin1Char('/')) && IsPlainName(path.mid(folder.size() + 1));
}

class Journal {
 public:
  explicit Journal(QString what) : what_(std::move(what)), token_(journal::NewToken()) {}

  void Move(const QString& from, const QString& to) {
    ToLine(from), ToLine(to);  // a name the journal cannot hold is refused before anything moves
    moves_.append({from, to});
  }
  // Files this run writes into its scratch folders are journalled before they are written.
  void WillWrite(const QStringList& paths) {
    staged_ << paths;
    WritePlan(QStringLiteral("plan"));
  }
  // Writes one file into a scratch folder, journalled first.
  void WriteScratch(const QString& path, const QByteArray& bytes) {
    WillWrite({path});
    files::WriteAtomic(path, bytes);
    files::GiveToFolderOwner(path);
  }
  // Every folder is journalled before it is made; a scratch folder gets the token as its marker.
  void MakeFolder(const QString& folder, bool scratch) {
    (scratch ? scratch_ : made_).append(folder);
    WritePlan(QStringLiteral("plan"));
    files::MakeFolder(folder);
    // What a run as root makes is the user's, whose own start may have to put it right.
    files::GiveToFolderOwner(folder);
    if (scratch) journal::Mark(folder, kMarker, token_);
  }

  // Writes the plan, then makes the renames in order, each one recorded by a line of its own.
  void Run() {
    WritePlan(QStringLiteral("ran\t0"));
    // From here on renames may be made: the plan before proves nothing any more.
    RecordPhase(QStringLiteral("run"), false);
    for (const auto& [from, to] : moves_) {
      files::RenameNoReplace(from, to);
      ++done_;
      Progress(QStringLiteral("ran\t%1").arg(done_));
    }
  }

  // Puts every made rename back and clears the folders this run made. A
  // rename that cannot be put back keeps the journal for the next start.
  bool Rollback() {
    if (!written_) return true;
    try {
      Undo(done_);
      done_ = 0;
      if (!PutBack(int(moves_.size()))) return false;
      RecordPhase(QStringLiteral("undone"), false);
      Progress(QStringLiteral("undone"));
      Finish(false);
      return true;
    } catch (const vb::Error&) {
      return false;
    }
  }

  // Every rename is made: recorded done, then the scratch folders (staged copies, displaced files) and the journal go.
  // What was done is kept as untold until then, so a stop on the way is told by the next start.
  void Commit() {
    if (written_) {
      journal::KeepOutcome(kOutcome, QStringLiteral("Tavrin was stopped just after %1: that work had been finished, "
                                                    "and nothing needed putting right.")
                                         .arg(what_));
      RecordPhase(QStringLiteral("done"), false);
      Progress(QStringLiteral("done"));
    }
    Finish(true);
    if (written_) journal::ForgetOutcome(kOutcome);
  }

  // Rolls back an operation a crash stopped, from its journal file. Returns
  // what was done, empty for nothing.
  static QString Recover(QStringList* keptNamed);
  // Whether this settings store recorded the journal that lies in the cars folder now (its token).
  static bool RecordedHere();
  bool Parse(const QString& path, QList<QByteArray>* plan);

  // What a set-aside journal whose record says renames were made leaves: the
  // team folders it changed and the backup folders it made.
  QString Renamed() const {
    const QString carsOf = QDir::cleanPath(SimCarFolder());
    QStringList teams, backups;
    for (const auto& [from, to] : moves_)
      for (const QString& place : {from, to}) {
        const QString parent = QFileInfo(place).path();
        if (DirectlyIn(parent, carsOf) && !teams.contains(QDir::toNativeSeparators(parent)))
          teams << QDir::toNativeSeparators(parent);
      }
    for (const QString& m : made_)
      if (!m.endsWith(QLatin1String("/replacedcars")) && !m.endsWith(QLatin1String("/replacedaccessories")))
        backups << QDir::toNativeSeparators(m);
    QString text = QStringLiteral(
        "but its record says that Tavrin had begun moving files%1, so they were not put back and may not be "
        "where they belong");
    text = text.arg(what_.isEmpty() ? QString() : QStringLiteral(" when %1").arg(what_));
    if (!teams.isEmpty())
      text += QStringLiteral(". The team folders it changed: %1").arg(teams.join(QStringLiteral(", ")));
    if (!backups.isEmpty())
      text += QStringLiteral(". The backup folders it made, which may hold files taken out of them: %1")
                  .arg(backups.join(QStringLiteral(", ")));
    return text;
  }

 private:
  QList<QByteArray> PlanLines() const {
    QList<QByteArray> lines{"what\t" + what_.toUtf8(), "token\t" + token_.toUtf8()};
    for (const QString& f : made_) lines << "made\t" + ToLine(f);
    for (const QString& f : scratch_) lines << "scratch\t" + ToLine(f);
    for (const QString& f : staged_) lines << "staged\t" + ToLine(f);
    for (const auto& [from, to] : moves_) lines << "move\t" + ToLine(from) + '\t' + ToLine(to);
    return lines;
  }
  // The whole journal: its proof first (synced), then the file with one state line.
  void WritePlan(const QString& state) {
    const QList<QByteArray> plan = PlanLines();
    const QString digest = journal::Digest(plan);
    journal::RecordWork(kRecord, {token_, digest, written_ ? recorded_ : QString(), QStringLiteral("plan")});
    journal::WriteLines(JournalPath(), plan + QList<QByteArray>{"state\t" + state.toUtf8()});
    recorded_ = digest;
    written_ = true;
  }
  // The record's phase moves on before the step it names acts (and before the journal says so).
  void RecordPhase(const QString& phase, bool keepBefore) const {
    journal::RecordWork(kRecord, {token_, recorded_, keepBefore ? recorded_ : QString(), phase});
  }
  // How far the renames got: a line added, whatever the size of the plan.
  static void Progress(const QString& state) { journal::AppendLine(JournalPath(), "state\t" + state.toUtf8()); }

  // Undoes the renames before `made` that the folders show made, last first:
  // a file at its target whose source is free was moved (each later rename is
  // undone by then, so a source taken means not made). The lines added are hints.
  void Undo(int made) {
    Progress(QStringLiteral("undo\t%1").arg(made));
    for (int i = made - 1; i >= 0; --i) {
      const auto& [from, to] = moves_[i];
      if (files::FileExists(to) && !journal::Present(from)) files::RenameNoReplace(to, from);
      Progress(QStringLiteral("undo\t%1").arg(i));
    }
  }
  // Whether the folders agree that the first `count` renames are undone: each file is at its source.
  bool PutBack(int count) const {
    for (int i = 0; i < count; ++i)
      if (!files::FileExists(moves_[i].first)) return false;
    return true;
  }

  // Done: the displaced files in the scratch folders go. Undone: the staged
  // copies go, and the (empty) folders made. Nothing else in a scratch folder
  // is touched, and only in a folder that carries this journal's token.
  void Finish(bool done) {
    bool cleared = true;
    for (int i = scratch_.size() - 1; i >= 0; --i) cleared = Empty(scratch_[i], done) && cleared;
    if (!done)
      for (int i = made_.size() - 1; i >= 0; --i) RemoveIfEmpty(made_[i]);
    // A journal with nothing left to undo is harmless: what could not be cleared is retried at the next start.
    if (written_ && cleared) try {
        files::DeleteFileForced(JournalPath());
        // The journal's delete is on disk before its record goes: a journal never outlives its record.
        journal::SyncFolder(CarsFolder());
        journal::ForgetWork(kRecord, kRecordFields);
      } catch (const vb::Error&) {
      }
  }
  bool Empty(const QString& folder, bool done) const {
    try {
      if (!QFileInfo::exists(folder)) return true;
      const QString marker = Join(folder, kMarker);
      const bool empty = QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      // Stopped before its marker was written: an empty folder goes, anything else stays.
      if (files::IsLink(folder) || (!empty && !journal::Marked(folder, kMarker, token_))) return false;
      // The staged copies, and after a finished run the displaced files: nothing else.
      QStringList ours = staged_;
      for (const auto& [from, to] : moves_) ours << (done ? to : from);
      for (const QString& path : ours)
        if (QFileInfo(path).path() == folder && files::FileExists(path)) files::DeleteFileForced(path);
      if (files::FileExists(marker)) files::DeleteFileForced(marker);
      files::RemoveFolder(folder);
      return true;
    } catch (const vb::Error&) {
      return false;
    }
  }
  static void RemoveIfEmpty(const QString& folder) {
    try {
      if (files::FolderExists(folder) &&
          QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files::RemoveFolder(folder);
    } catch (const vb::Error&) {
    }
  }

  // Whether every place the journal names is one an install or a removal
  // uses: its own scratch folders directly under cars, backup folders, team
  // folders and the records under cars/replacedcars, each as a plain name.
  bool Plausible() const {
    const QString cars = CarsFolder();
    const QString carsOf = QDir::cleanPath(SimCarFolder());
    const QString replacedCars = cars + QStringLiteral("/replacedcars");
    const QString replacedSets = cars + QStringLiteral("/replacedaccessories");
    if (token_.size() < 16) return false;
    for (const QString& s : scratch_)
      if (!DirectlyIn(s, cars) || !QFileInfo(s).fileName().startsWith(QLatin1String(".tavrin-"))) return false;
    for (const QString& s : staged_)
      if (!scratch_.contains(QFileInfo(s).path()) || !IsPlainName(QFileInfo(s).fileName())) return false;
    for (const QString& m : made_)
      if (m != replacedCars && m != replacedSets && !DirectlyIn(m, replacedCars) && !DirectlyIn(m, replacedSets))
        return false;
    const auto placeOk = [&](const QString& p) {
      const QString parent = QFileInfo(p).path();
      return IsPlainName(QFileInfo(p).fileName()) && LiesInside(p, cars) &&
             (scratch_.contains(parent) || parent == replacedCars || DirectlyIn(parent, carsOf) ||
              DirectlyIn(parent, replacedCars) || DirectlyIn(parent, replacedSets));
    };
    for (const auto& [from, to] : moves_)
      if (!placeOk(from) || !placeOk(to)) return false;
    return true;
  }

  QString what_, token_;
  QString recorded_;  // the digest of the plan the journal file holds
  QList<std::pair<QString, QString>> moves_;
  QStringList made_, scratch_, staged_;
  int done_ = 0;
  bool written_ = false;
};

// What a set-aside journal leaves beside the car folder, named with what each
// folder holds, so that nothing is left unnamed (the sweep never takes them);
// `named` gets the folders named, which the sweep then does not name again.
QString KeptBeside(QStringList* named) {
  const QString cars = CarsFolder();
  QStringList kept;
  for (const QString& name : QDir(cars).entryList(ScratchKinds(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                                  QDir::Name)) {
    const QString folder = cars + QLatin1Char('/') + name;
    if (files::IsLink(folder)) continue;
    QStringList held = files::ListFiles(folder);
    held.removeAll(kMarker);
    if (held.isEmpty()) continue;
    const QString what = name.startsWith(QLatin1String(".tavrin-staging"))
                             ? QStringLiteral("copies of the new files that were being brought in")
                         : name.startsWith(QLatin1String(".tavrin-displaced"))
                             ? QStringLiteral("files moved out of a team folder")
                             : QStringLiteral("a record of the standard car's backup");
    kept << QStringLiteral("%1 (%2: %3)").arg(QDir::toNativeSeparators(folder), what, held.join(QStringLiteral(", ")));
    *named << QDir::toNativeSeparators(folder);
  }
  if (kept.isEmpty()) return {};
  return QStringLiteral(" Tavrin keeps these folders beside the car folder and does not delete them: %1. A file "
                        "in them can be put back into its team folder by hand.")
      .arg(kept.join(QStringLiteral("; ")));
}

// The journal at `path` read back: its plan lines (without state lines);
// false when it cannot be read (not a plain file, too large).
bool Journal::Parse(const QString& path, QList<QByteArray>* plan) {
  try {
    for (const QByteArray& line : journal::ReadLines(path, kJournalLimit)) {
      const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
      const QString& key = f[0];
      if (key == QLatin1String("state")) continue;
      *plan << line;
      if (key == QLatin1String("what") && f.size() == 2) what_ = f[1];
      if (key == QLatin1String("token") && f.size() == 2) token_ = f[1];
      if (key == QLatin1String("made") && f.size() == 2) made_ << FromLine(f[1]);
      if (key == QLatin1String("scratch") && f.size() == 2) scratch_ << FromLine(f[1]);
      if (key == QLatin1String("staged") && f.size() == 2) staged_ << FromLine(f[1]);
      if (key == QLatin1String("move") && f.size() == 3) moves_.append({FromLine(f[1]), FromLine(f[2])});
    }
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

namespace {
// Whether the record (this simulation's fields) proves a journal of this token and plan.
bool Proves(const QStringList& proof, const QString& token, const QString& digest) {
  if (proof.size() != 4 || token.isEmpty() || proof[0] != token) return false;
  const QString& phase = proof[3];
  const bool current = proof[1] == digest;
  // The plan before counts only while no rename was made.
  const bool before = !proof[2].isEmpty() && proof[2] == digest && phase == QLatin1String("plan");
  return (current || before) && (phase == QLatin1String("plan") || phase == QLatin1String("run") ||
                                 phase == QLatin1String("done") || phase == QLatin1String("undone"));
}
}  // namespace

bool Journal::RecordedHere() {
  try {
    const journal::WorkRecord work = journal::RecordedWork(kRecord, kRecordFields);
    if (!work.Here() || work.fields.size() != kRecordFields) return false;
    Journal j(QString{});
    j.token_.clear();
    QList<QByteArray> plan;
    return j.Parse(JournalPath(), &plan) && j.token_.size() >= 16 && work.fields[0] == j.token_;
  } catch (const vb::Error&) {
    return false;
  }
}

QString Journal::Recover(QStringList* keptNamed) {
  const QString path = JournalPath();
  if (SimFolder.isEmpty()) return {};
  journal::WorkRecord work = journal::RecordedWork(kRecord, kRecordFields);
  // A journal an earlier version set aside whose token and plan this store's record proves is taken back.
  const QString aside = path + QStringLiteral("-refused");
  if (!journal::Present(path) && work.Here() && work.fields.size() == 4 && files::FileExists(aside) &&
      !files::IsLink(aside)) {
    Journal seen(QString{});
    QList<QByteArray> plan;
    if (seen.Parse(aside, &plan) && Proves(work.fields, seen.token_, journal::Digest(plan)) && seen.Plausible()) try {
        files::RenameNoReplace(aside, path);
        journal::SyncFolder(CarsFolder());
      } catch (const vb::Error&) {
      }
  }
  // A proof whose journal is gone (a stop between the two) proves nothing any more; a finished
  // run's scratch folders may still be swept. Another simulation's record is left to its own start.
  if (!journal::Present(path)) {
    journal::NoLongerWaiting(path);
    if (!work.Here()) return {};
    const QStringList& proof = work.fields;
    if (proof.size() == 4 && (proof[3] == QLatin1String("done") || proof[3] == QLatin1String("undone")))
      journal::AddFinished(proof[0]);
    journal::Forget(kRecord);
    return {};
  }
  Journal j(QString{});
  j.token_.clear();
  QList<QByteArray> plan;
  const bool read = j.Parse(path, &plan);
  // A record naming another simulation folder, gone since, with this journal's token is this one's, moved there.
  if (journal::MovedHere(work, j.token_)) {
    journal::RecordWork(kRecord, work.fields);
    work = journal::RecordedWork(kRecord, kRecordFields);
  }
  const QStringList proof = work.Here() ? work.fields : QStringList();
  // Without a record of its token here the journal is another copy's or another store's (or planted):
  // it is neither followed nor renamed, and new work waits until it is put right or removed.
  if (!read || j.token_.isEmpty() || proof.size() != 4 || proof[0] != j.token_)
    return journal::WaitingOnce(path, proof.size() == 4);
  // The settings store holds this journal's token and the digest of its plan, or it was not written by us;
  // the plan before counts only while no rename was made. The record's phase is followed, never a state line.
  const QString digest = journal::Digest(plan);
  const QString phase = proof[3];
  if (!Proves(proof, j.token_, digest) || !j.Plausible()) {
    // Its record said renames were made: the team folders it names may be half changed.
    const bool renamed = phase == QLatin1String("run") || phase == QLatin1String("done");
    const QString text =
        QStringLiteral(
            "A journal of Tavrin that does not match its record in the settings store or that names places it "
            "does not use was found and set aside as %1%2.")
            .arg(QDir::toNativeSeparators(aside),
                 renamed ? QStringLiteral(", ") + j.Renamed() : QStringLiteral("; nothing was changed")) +
        KeptBeside(keptNamed);
    journal::KeepOutcome(kOutcome, text);
    journal::SetAside(path, kRecord, kRecordFields);
    return text;
  }
  j.written_ = true;
  // The plan the file holds is the one followed (the plan before, after a stop between the two writes).
  j.recorded_ = digest;
  if (phase == QLatin1String("done") || phase == QLatin1String("undone")) {
    // A finished run kept what it did as untold until its end: the caller tells it when it was stopped before.
    j.Finish(phase == QLatin1String("done"));
    return {};
  }
  // Planned: no rename was made. Running: each rename's progress is in the folders.
  const int made = phase == QLatin1String("run") ? int(j.moves_.size()) : 0;
  const QString stopped = QStringLiteral("Tavrin was stopped while %1.").arg(j.what_);
  try {
    j.Undo(made);
  } catch (const vb::Error& e) {
    return stopped + QStringLiteral(" It could not be undone yet (%1 %2: %3); Tavrin tries again at its next start.")
                         .arg(QString::number(e.number()), e.description(), QDir::toNativeSeparators(e.path()));
  }
  QStringList missing;
  for (int i = 0; i < made; ++i)
    if (!files::FileExists(j.moves_[i].first) && !files::FileExists(j.moves_[i].second))
      missing << QDir::toNativeSeparators(j.moves_[i].first);
  const QString text =
      missing.isEmpty()
          ? stopped + QStringLiteral(" Everything has been put back as it was before.")
          : stopped + QStringLiteral(" What it had moved has been put back, but these files were neither where it "
                                     "took them from nor where it put them, and are missing: %1.")
                          .arg(missing.join(QStringLiteral(", ")));
  // Told at the next start should this one stop before its box.
  try {
    journal::KeepOutcome(kOutcome, text);
    j.RecordPhase(QStringLiteral("undone"), false);
    Progress(QStringLiteral("undone"));
  } catch (const vb::Error&) {
  }
  j.Finish(false);
  return text;
}

// Scratch folders left without a journal: a folder goes only when its marker
// names a run that finished (its token recorded in the settings store by that
// run), never one of a run whose journal was set aside; an empty one goes too.
// It goes only from the cars folder's own mount, walked without following a
// link. Returns what was done: what was removed, and, once, what could not be.
QString RemoveStaleScratch(const QStringList& named) {
  if (journal::Present(JournalPath())) return {};
  const QString cars = CarsFolder();
  const QStringList found = QDir(cars).entryList(ScratchKinds(), kEveryEntry, QDir::Name);
  const QStringList finished = journal::Finished();
  bool removed = false;
  QStringList left;
  QSet<QString> stay;  // the tokens of folders that are still there
  for (const QString& name : found) {
    const QString folder = cars + QLatin1Char('/') + name;
    const QString token = journal::MarkerToken(folder, kMarker);
    const bool real = files::FolderExists(folder) && !files::IsLink(folder) && journal::SameMount(folder, cars);
    const bool ours = real && ((!token.isEmpty() && finished.contains(token)) || QDir(folder).isEmpty(kEveryEntry));
    try {
      if (!ours) throw vb::Error(vb::ErrPathFileAccess).At(folder);
      journal::DeleteWithinMount(folder, cars);
      removed = true;
    } catch (const vb::Error&) {
      left << QDir::toNativeSeparators(folder);
      stay << token;
    }
  }
  for (const QString& token : finished)
    if (!stay.contains(token)) try {
        journal::DropFinished(token);
      } catch (const vb::Error&) {
      }
  QStringList said;
  if (removed)
    said << QStringLiteral("Scratch folders that finished work of Tavrin left beside the car folder have been removed.");
  // What stays is named once, not at every start.
  if (left.isEmpty()) {
    journal::Forget(kUnremovedRecord);
  } else if (journal::Recorded(kUnremovedRecord) != left) {
    // Folders the set-aside journal's message names already are not named twice.
    QStringList unnamed = left;
    for (const QString& folder : named) unnamed.removeAll(folder);
    if (!unnamed.isEmpty())
      said << QStringLiteral(
                  "These entries beside the car folder have the names of Tavrin's scratch folders but were not "
                  "removed, because Tavrin cannot prove they are its own or could not delete them: %1.")
                  .arg(unnamed.join(QStringLiteral(", ")));
    try {
      journal::Record(kUnremovedRecord, left);
    } catch (const vb::Error&) {
    }
  }
  return said.join(QLatin1Char(' '));
}

// The team's backup folder that a record names, with its last "/": a folder
// (no link) directly under SimFolder/<root> named as MakeBackupFolder names it,
// the team's folder name and a stamp. A recorded path that is not one is
// looked for by its name under the backup root of the simulation as it is now
// (the simulation folder may have been moved since). Empty when none is ours.
QString OwnBackup(QString recorded, const QString& root, const QString& team) {
  const QString rootNow = files::ResolveCaseInsensitive(QDir::cleanPath(SimFolder + root));
  const auto ours = [&](const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    bool stamped = name.size() > team.size() && name.startsWith(team, Qt::CaseInsensitive);
    for (qsizetype i = team.size(); stamped && i < name.size(); ++i)
      stamped = name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9');
    return stamped && files::FolderExists(folder) && !files::IsLink(folder) && DirectlyIn(folder, rootNow) &&
           LiesInside(folder, rootNow);
  };
  recorded.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (recorded.isEmpty() || recorded == NotFound) return {};
  const QString clean = files::ResolveCaseInsensitive(QDir::cleanPath(recorded));
  if (ours(clean)) return clean + QLatin1Char('/');
  const QString moved = files::ResolveCaseInsensitive(rootNow + QLatin1Char('/') + QFileInfo(clean).fileName());
  return ours(moved) ? moved + QLatin1Char('/') : QString();
}

// A new, empty folder under the root named by the team and the stamp;
// "1", "2" ... follow the stamp when that name is taken.
QString MakeBackupFolder(const QString& root, const QString& team, const QDateTime& now, Journal& j) {
  const QString carsFolder = CarsFolder();
  if (!files::FolderExists(root)) j.MakeFolder(root, false);
  if (!LiesInside(root, carsFolder)) throw vb::Error(vb::ErrPathFileAccess).At(root);
  const QString base = root + team + BackupStamp(now);
  QString folder = base;
  for (int n = 1; QFileInfo::exists(folder) || files::IsLink(folder); ++n) folder = base + QString::number(n);
  j.MakeFolder(folder, false);
  return folder + QLatin1Char('/');
}

QString MakeScratch(const QString& kind, Journal& j) {
  const QString base = CarsFolder() + QStringLiteral("/.tavrin-") + kind;
  QString folder = base;
  for (int n = 1; QFileInfo::exists(folder) || files::IsLink(folder); ++n) folder = base + QString::number(n);
  j.MakeFolder(folder, true);
  return folder;
}

// Copies files into a staging folder (journalled first) and flushes them once.
void Stage(const QList<std::pair<QString, QString>>& copies, const QString& stage, Journal& j,
           const files::CopySources& sources = {}) {
  if (copies.isEmpty()) return;
  QStringList targets;
  for (const auto& copy : copies) targets << copy.second;
  j.WillWrite(targets);
  // Each copy keeps its file's mode and is given to the staging folder's owner as it is made (by a run as
  // root; no other run pays for that per file).
  files::CopyFilesUnsynced(copies, sources);
  files::SyncFileSystem(stage);
}

// The item's description file in the package: the descriptor's item number
// whose caption matches gives "vesk" + team + N + ".vesk"; none without a descriptor.
std::optional<QString> FindDescription(const QString& packageFolder, const QString& team, const QString& caption) {
  const QString descriptor = files::ResolveCaseInsensitive(Join(packageFolder, QStringLiteral("veskcar.vesk")));
  if (!files::FileExists(descriptor)) return std::nullopt;
  for (int n = 1;; ++n) {
    const QString value = GetIniValue(QStringLiteral("files"), QStringLiteral("file%1desc").arg(n), descriptor);
    if (value == NotFound) return std::nullopt;
    if (SameName(value, caption))
      return files::ResolveCaseInsensitive(Join(packageFolder, QStringLiteral("vesk%1%2.vesk").arg(team).arg(n)));
  }
}

// Shows a message of the installer with the default pointer while it is open.
template <typename F>
void WithDefaultPointer(F show) {
  const ScreenPointer before = CurrentScreenPointer();
  if (before == ScreenPointer::Hourglass) SetScreenPointer(ScreenPointer::Default);
  show();
  if (before == ScreenPointer::Hourglass) SetScreenPointer(ScreenPointer::Hourglass);
}

void Say(const QString& text, std::optional<dialogs::SizeTwips> size = std::nullopt) {
  WithDefaultPointer([&] { dialogs::Current().SkinnedMessage(text, size); });
}

// Work an earlier run left half done is put right before new work starts;
// its outcome is kept until the box that tells it has been shown.
void SayRecovered() {
  const QString text = RecoverInstallsAndRemovals();
  if (text.isEmpty()) return;
  Say(text);
  RepairToldOfInstalls();
}

class Installer {
 public:
  Installer(QString team, QString itemFolder, QString caption, QString packageCarFolder, QString packageFolder,
            const Clock& clock, QString& doing)
      : doing_(doing),
        clock_(clock),
        team_(std::move(team)),
        itemFolder_(std::move(itemFolder)),
        caption_(std::move(caption)),
        packageCarFolder_(std::move(packageCarFolder)),
        packageFolder_(std::move(packageFolder)) {}

  // Checks everything that can be checked before a file moves.
  void Check() {
    doing_ = QStringLiteral("reading the package and the team folder");
    const QString carFolder = SimCarFolder();
    teamDir_ = files::ResolveCaseInsensitive(carFolder + team_);
    if (!files::FolderExists(teamDir_) || files::IsLink(teamDir_) || !LiesInside(teamDir_, carFolder))
      throw vb::Error(vb::ErrPathNotFound).At(teamDir_);
    itemDir_ = files::ResolveCaseInsensitive(itemFolder_);
    if (!files::FolderExists(itemDir_) || !LiesInside(itemDir_, packageFolder_))
      throw vb::Error(vb::ErrPathNotFound).At(itemDir_);
    // The copy reads the item's files only from the folder judged here, never from one put in its place later.
    itemId_ = files::FolderIdOf(itemDir_);
    if (!itemId_) throw vb::Error(vb::ErrPathNotFound).At(itemDir_);
    // A name no path of the program can reach would be left out of the copy without a word.
    if (const QByteArray odd = files::FirstNameNotCarried(itemDir_); !odd.isEmpty())
      throw Refusal{QStringLiteral("The files cannot be added: the name \"%1\" in %2 is not written in UTF-8, so "
                                   "Tavrin cannot carry that file into the team folder. Please rename it and try "
                                   "again.")
                        .arg(QString::fromUtf8(odd), QDir::toNativeSeparators(itemDir_))};
    itemFiles_ = files::ListFiles(itemDir_);
    // A link would be left out of the copy without a word, a pipe or a device would block it or never
    // end: the item is refused instead. Everything it copies must fit on the cars folder's disk.
    qint64 bytes = 0;
    for (const QFileInfo& entry :
         QDir(itemDir_).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      if (entry.isSymLink())
        throw Refusal{QStringLiteral("The files cannot be added: \"%1\" is a link, not a file of the package.")
                          .arg(QDir::toNativeSeparators(entry.filePath()))};
      if (!entry.isFile() && !entry.isDir())
        throw Refusal{QStringLiteral("The files cannot be added: \"%1\" is not a plain file.")
                          .arg(QDir::toNativeSeparators(entry.filePath()))};
      if (entry.isFile()) bytes += entry.size();
    }
    const qint64 free = files::FreeBytes(CarsFolder());
    if (free >= 0 && bytes > free) {
      const auto mb = [](qint64 n) { return QString::number((n + 1024 * 1024 - 1) / (1024 * 1024)); };
      throw Refusal{QStringLiteral("The files cannot be added: the files of %1 need %2 MB and the disk of the car "
                                   "folder has %3 MB free.")
                        .arg(QDir::toNativeSeparators(itemDir_), mb(bytes), mb(free))};
    }
    // Orvo, under Wine, sees names that differ only in letter case as one file.
    for (int i = 1; i < itemFiles_.size(); ++i)
      if (SameName(itemFiles_[i - 1], itemFiles_[i]))
        throw Refusal{QStringLiteral("The files cannot be added: the package holds both \"%1\" and \"%2\", "
                                     "names that Orvo cannot tell apart.")
                          .arg(itemFiles_[i - 1], itemFiles_[i])};
    for (const QString& name : itemFiles_) {
      if (!IsPlainName(name))
        throw Refusal{QStringLiteral("The files cannot be added: the name \"%1\" is not a plain file name.").arg(name)};
      if (IsStateFileName(name))
        throw Refusal{
            QStringLiteral("The files cannot be added: the package holds \"%1\", a name that only Tavrin may write.")
                .arg(name)};
    }
    picture_ = FindName(itemFiles_, kVeskBmp);
    for (const QString& name : itemFiles_)
      if (!SameName(name, kVeskBmp)) installed_ << name;
    if (installed_.isEmpty()) throw vb::Error(vb::ErrFileNotFound).At(Join(itemDir_, QStringLiteral("*")));
    // The descriptor, the description and the picture pass the one rule of package reads before anything is copied.
    // Each is judged where its path leads, resolved once: the description is copied from that very place.
    QString refusal;
    const auto readable = [&](const QString& path, PackageFile kind) {
      QString at;
      if (!ReadPackageFile(path, packageFolder_, kind, &refusal, &at) && !refusal.isEmpty())
        throw Refusal{QStringLiteral("The files cannot be added. ") + refusal};
      return at;
    };
    readable(files::ResolveCaseInsensitive(Join(packageFolder_, QStringLiteral("veskcar.vesk"))), PackageFile::Text);
    // The picture is one of the item's files, a link among them refused above, as the copy would refuse it.
    if (!picture_.isEmpty()) readable(Join(itemDir_, picture_), PackageFile::Picture);
    description_ = FindDescription(packageFolder_, team_, caption_);
    if (description_) {
      // The rule of package reads also refuses one that leads out of the package.
      const QString at = files::FileExists(*description_) ? readable(*description_, PackageFile::Text) : QString();
      if (at.isEmpty()) throw vb::Error(vb::ErrFileNotFound).At(*description_);
      description_ = at;
    }
    teamFiles_ = files::ListFiles(teamDir_);
    dat_ = team_ + QStringLiteral(".dat");
    addOnCar_ = !FindName(teamFiles_, InstalledCarDescription).isEmpty();
  }

  bool AddOnCar() const { return addOnCar_; }

  void CompleteCar(Journal& j) {
    const QString stage = MakeScratch(QStringLiteral("staging"), j);
    doing_ = QStringLiteral("copying the new files into a staging folder");
    auto copies = ItemCopies(stage, InstalledCarPicture);
    // The description is copied from the place judged (a link put there since is refused, never followed).
    if (description_)
      copies.append({*description_, Join(stage, InstalledCarDescription)});
    else
      j.WriteScratch(Join(stage, InstalledCarDescription),
                         QByteArrayLiteral("DO NOT DELETE OR MOVE THIS FOLDER\r\n"));
    Stage(copies, stage, j, ItemSources());
    doing_ = QStringLiteral("making the backup of the files it replaces");

    const bool bringsDat = !FindName(installed_, dat_).isEmpty();
    const QString teamDat = FindName(teamFiles_, dat_);
    const QString record = ReplacedCarRecord(team_);
    const QString holding = MakeScratch(QStringLiteral("displaced"), j);
    QStringList displaced;
    for (const QString& name : teamFiles_)
      if (!SameName(name, dat_)) displaced << name;

    if (!addOnCar_) {
      // The standard car goes into a backup folder, the team's ".dat" with it when the item brings its own.
      if (bringsDat && !teamDat.isEmpty()) displaced << teamDat;
      const bool hadRecord = files::FileExists(record);
      if (hadRecord) j.Move(record, Join(holding, QStringLiteral("record")));
      if (!displaced.isEmpty()) {
        const QString backup = MakeBackupFolder(CarsFolder() + QStringLiteral("/replacedcars/"), team_, Now(), j);
        for (const QString& name : displaced) j.Move(Join(teamDir_, name), backup + name);
        WriteRecord(record, backup, holding, j, !hadRecord);
      }
    } else {
      // An add-on car goes without backup; the original ".dat" must survive it.
      for (const QString& name : displaced) j.Move(Join(teamDir_, name), Join(holding, name));
      if (bringsDat && !teamDat.isEmpty()) {
        const QString kept = RecordedFolder(record);
        if (!kept.isEmpty() && !FindName(files::ListFiles(kept), dat_).isEmpty()) {
          j.Move(Join(teamDir_, teamDat), Join(holding, teamDat));
        } else if (!kept.isEmpty()) {
          j.Move(Join(teamDir_, teamDat), kept + teamDat);
        } else {
          const QString backup = MakeBackupFolder(CarsFolder() + QStringLiteral("/replacedcars/"), team_, Now(), j);
          j.Move(Join(teamDir_, teamDat), backup + teamDat);
          WriteRecord(record, backup, holding, j, true);
        }
      }
    }
    for (const QString& name : files::ListFiles(stage))
      if (name != kMarker) j.Move(Join(stage, name), Join(teamDir_, name));
  }

  void Accessory(Journal& j) {
    const QString stage = MakeScratch(QStringLiteral("staging"), j);
    doing_ = QStringLiteral("copying the new files into a staging folder");
    auto copies = ItemCopies(stage, AccessoryPicture(caption_));
    if (description_)
      copies.append({*description_, Join(stage, AccessoryDescription(caption_))});
    Stage(copies, stage, j, ItemSources());
    doing_ = QStringLiteral("making the backup of the files it replaces");

    QStringList colliding;
    for (const QString& name : installed_) {
      const QString existing = FindName(teamFiles_, name);
      if (!existing.isEmpty()) colliding << existing;
    }
    // Every file the set replaces is kept under cars/replacedaccessories, also over an add-on car
    // of the same package: the removal restores only from there.
    const QString holding = MakeScratch(QStringLiteral("displaced"), j);
    QString standard;
    QList<QByteArray> lines;
    QStringList statuses;
    if (!colliding.isEmpty()) {
      standard = MakeBackupFolder(CarsFolder() + QStringLiteral("/replacedaccessories/"), team_, Now(), j);
      for (const QString& name : colliding) j.Move(Join(teamDir_, name), standard + name);
    }
    for (const QString& name : installed_)
      statuses << (FindName(colliding, name).isEmpty() ? QStringLiteral("just added")
                                                       : QStringLiteral("replaced existing"));
    if (addOnCar_ || !standard.isEmpty()) {
      lines << QByteArrayLiteral("[standardfile]") << files::ToBytes(QStringLiteral("standard = ") + standard)
            << QByteArray();
    }
    lines << QByteArrayLiteral("[accessories]");
    for (int i = 0; i < installed_.size(); ++i) {
      lines << files::ToBytes(QStringLiteral("file%1 = %2").arg(i + 1).arg(installed_[i]));
      lines << files::ToBytes(installed_[i] + QStringLiteral(" = ") + statuses[i]);
    }
    j.WriteScratch(Join(stage, AccessoryStateFile(caption_)), files::JoinLinesCrLf(lines));

    // A set installed again replaces its own state, description and picture.
    for (const QString& own :
         {AccessoryStateFile(caption_), AccessoryDescription(caption_), AccessoryPicture(caption_)}) {
      const QString existing = FindName(teamFiles_, own);
      if (!existing.isEmpty() && FindName(colliding, existing).isEmpty())
        j.Move(Join(teamDir_, existing), Join(holding, existing));
    }
    for (const QString& name : files::ListFiles(stage))
      if (name != kMarker) j.Move(Join(stage, name), Join(teamDir_, name));
  }

 private:
  QString RecordedFolder(const QString& record) const {
    if (!files::FileExists(record)) return {};
    return OwnBackup(GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), record),
                     QStringLiteral("cars/replacedcars"), team_);
  }
  // The item's files and its picture (under its installed name) with their places in the staging folder.
  files::CopySources ItemSources() const { return {itemDir_, itemId_}; }
  QList<std::pair<QString, QString>> ItemCopies(const QString& stage, const QString& pictureName) const {
    QList<std::pair<QString, QString>> copies;
    for (const QString& name : installed_) copies.append({Join(itemDir_, name), Join(stage, name)});
    if (!picture_.isEmpty()) copies.append({Join(itemDir_, picture_), Join(stage, pictureName)});
    return copies;
  }
  // Stages the new record and plans its rename into place (the old one aside unless already planned).
  static void WriteRecord(const QString& record, const QString& backup, const QString& holding, Journal& j,
                          bool moveOld) {
    const QString staged = Join(holding, QStringLiteral("newrecord"));
    j.WriteScratch(staged, files::JoinLinesCrLf({QByteArrayLiteral("[standardfile]"),
                                                 files::ToBytes(QStringLiteral("standard = ") + backup)}));
    if (moveOld && files::FileExists(record)) j.Move(record, Join(holding, QStringLiteral("oldrecord")));
    j.Move(staged, record);
  }

  // The backup folders' names come from it: the system's clock when it is empty.
  QDateTime Now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

  QString& doing_;
  const Clock& clock_;
  QString team_, itemFolder_, caption_, packageCarFolder_, packageFolder_;
  QString teamDir_, itemDir_, picture_, dat_;
  QStringList itemFiles_, installed_, teamFiles_;
  std::optional<files::FolderId> itemId_;
  std::optional<QString> description_;
  bool addOnCar_ = false;
};

}  // namespace

bool IsStateFileName(const QString& name) {
  const QString lower = name.toLower();
  return lower == InstalledCarDescription || lower == InstalledCarPicture ||
         lower.startsWith(QLatin1String("veskacc_")) || lower.startsWith(QLatin1String("veskdesc_")) ||
         lower.startsWith(QLatin1String("veskbmp_")) || lower.startsWith(QLatin1String(".tavrin-"));
}

QString ReplacedCarRecord(const QString& teamFolder) {
  return CarsFolder() + QStringLiteral("/replacedcars/") + teamFolder + QStringLiteral(".vesk");
}

QString BackupStamp(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  return QStringLiteral("%1%2%3%4%5%6")
      .arg(d.day())
      .arg(d.month())
      .arg(d.year())
      .arg(h.hour())
      .arg(h.minute())
      .arg(h.second());
}

InstallResult InstallAddOnCar(bool isAccessory, const QString& teamFolderName, const QString& itemFolder,
                              const QString& itemCaption, const QString& packageCarFolder, const QString& packageFolder,
                              const Clock& clock) {
  QString team = teamFolderName;
  if (team.isEmpty()) WithDefaultPointer([&] { team = dialogs::Current().ChooseTeam(); });
  team = TeamFolderOf(team.toLower());
  if (team.isEmpty()) return InstallResult::NoTeam;
  if (!IsPlainName(itemCaption)) {
    Say(QStringLiteral("The files cannot be added: \"%1\" is not a plain folder name.").arg(itemCaption));
    return InstallResult::Refused;
  }
  // The remove view names an installed car "Complete Car"; a set of that name would pass for one.
  if (isAccessory && SameName(itemCaption, CompleteCarItem)) {
    Say(QStringLiteral("The files cannot be added: an accessory set may not be called \"%1\", the name the car "
                       "manager gives an installed car.")
            .arg(itemCaption));
    return InstallResult::Refused;
  }
  // One owner at a time: another copy's work is neither repaired nor joined.
  // The lock is given back when the work ends, before the box that says how it went.
  journal::OwnerLock lock;
  if (!lock.Owned()) {
    Say(lock.Refusal(journal::Doing::AddFiles));
    return InstallResult::Refused;
  }
  SayRecovered();
  for (const QString& waiting :
       {journal::OtherSimulationWaiting(kRecord, kRecordFields, kJournalName, journal::Doing::AddFiles),
        ChangeWaiting(journal::Doing::AddFiles)})
    if (!waiting.isEmpty()) {
      lock.Release();
      Say(waiting);
      return InstallResult::Refused;
    }
  Journal journal(QStringLiteral("it installed \"%1\" into the team folder %2").arg(itemCaption, team));
  QString doing;
  try {
    Installer installer(team, itemFolder, itemCaption, packageCarFolder, packageFolder, clock, doing);
    installer.Check();
    if (isAccessory && !installer.AddOnCar() && !packageCarFolder.isEmpty()) {
      lock.Release();
      Say(LoadResString(210), dialogs::SizeTwips{4500, 2000});
      return InstallResult::Refused;
    }
    if (isAccessory)
      installer.Accessory(journal);
    else
      installer.CompleteCar(journal);
    doing = QStringLiteral("moving the replaced files aside and the new ones into the team folder");
    journal.Run();
    journal.Commit();
  } catch (const Refusal& r) {
    journal.Rollback();
    lock.Release();
    Say(r.message);
    return InstallResult::Refused;
  } catch (const vb::Error& e) {
    const bool undone = journal.Rollback();
    lock.Release();
    // The box names the file and the step, and whether the team folder is as it was.
    const QString text =
        ErrorBoxText(e, ErrorBoxForm::Critical) +
        QStringLiteral("\n\nThis went wrong while %1 for \"%2\". ").arg(doing, itemCaption) +
        (undone ? QStringLiteral("Nothing has been changed.")
                : QStringLiteral("Not everything could be put back; Tavrin puts it right at its next start."));
    WithDefaultPointer([&] { dialogs::Current().MessageBox(text, AppTitle, dialogs::Icon::Critical); });
    return InstallResult::Failed;
  }
  lock.Release();
  Say(LoadResString(isAccessory ? 207 : 206));
  return InstallResult::Installed;
}

// ---- Removal

namespace {

QString TeamDirOf(const QString& displayName) {
  const QString folder = TeamFolderOf(displayName);
  const QString name = folder.isEmpty() ? displayName : folder;
  if (!IsPlainName(name)) throw vb::Error(vb::ErrPathNotFound).At(name);
  const QString carFolder = SimCarFolder();
  const QString dir = files::ResolveCaseInsensitive(carFolder + name);
  if (!files::FolderExists(dir) || files::IsLink(dir) || !LiesInside(dir, carFolder))
    throw vb::Error(vb::ErrPathNotFound).At(dir);
  return dir;
}

}  // namespace

QString RemoveAddOnFiles(const QString& teamDisplayName, const QString& item, QString* notRestored) {
  const journal::OwnerLock lock;
  if (!lock.Owned()) return lock.Refusal(journal::Doing::RemoveFiles);
  const QString teamDir = TeamDirOf(teamDisplayName);
  SayRecovered();
  for (const QString& waiting :
       {journal::OtherSimulationWaiting(kRecord, kRecordFields, kJournalName, journal::Doing::RemoveFiles),
        ChangeWaiting(journal::Doing::RemoveFiles)})
    if (!waiting.isEmpty()) return waiting;
  const QString folder = QFileInfo(teamDir).fileName().toLower();
  const QString dat = folder + QStringLiteral(".dat");
  const QStringList teamFiles = files::ListFiles(teamDir);
  QStringList removed;                          // team files that go, as they are spelt
  QList<std::pair<QString, QString>> restores;  // a backup file and its name in the team folder
  QStringList lost;                             // replaced files that have nowhere to come back from
  QString record;
  const auto takeOut = [&](const QString& name) {
    const QString existing = FindName(teamFiles, name);
    if (!existing.isEmpty() && FindName(removed, existing).isEmpty()) removed << existing;
  };
  if (item == CompleteCarItem) {
    // Only a car the installer recorded is taken out: the standard car has no backup to come back from.
    if (FindName(teamFiles, InstalledCarDescription).isEmpty())
      return QStringLiteral("The car of %1 is the standard car, not an add-on car: nothing has been removed.")
          .arg(teamDisplayName);
    record = ReplacedCarRecord(folder);
    if (files::FileExists(record)) {
      const QString recorded = GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), record);
      const QString kept = OwnBackup(recorded, QStringLiteral("cars/replacedcars"), folder);
      // Without the standard car's backup the removal would leave the team with no car at all.
      if (kept.isEmpty())
        return QStringLiteral(
                   "The car of %1 has not been removed: the backup of the standard car that it replaced, %2, is "
                   "missing or is not a backup folder of Tavrin for this team under cars\\replacedcars.")
            .arg(teamDisplayName, QDir::toNativeSeparators(recorded));
      // A set's state files went into the backup with the standard car they belong to, and come back with it.
      for (const QString& name : files::ListFiles(kept))
        if (IsPlainName(name) && !SameName(name, InstalledCarDescription) && !SameName(name, InstalledCarPicture))
          restores.append({kept + name, name});
    } else {
      record.clear();
    }
    // The backup's own spelling comes back; the team's ".dat" goes only where the backup holds one.
    bool restoresDat = false;
    for (const auto& r : restores) restoresDat = restoresDat || SameName(r.second, dat);
    for (const QString& name : teamFiles)
      if (!SameName(name, dat) || restoresDat) takeOut(name);
  } else {
    if (!IsPlainName(AccessoryStateFile(item))) return {};
    const QString state = files::ResolveCaseInsensitive(Join(teamDir, AccessoryStateFile(item)));
    if (files::FileExists(state)) {
      QString standard = GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), state);
      if (standard == NotFound) standard.clear();
      // Earlier files come back only from the team's backup folder of ours; one deleted by hand, or a
      // place an earlier build recorded, turns each restore into a plain delete.
      const QString backup = OwnBackup(standard, QStringLiteral("cars/replacedaccessories"), folder);
      const bool fromBackup = !backup.isEmpty();
      for (int n = 1;; ++n) {
        const QString name =
            GetIniValue(QStringLiteral("accessories"), QStringLiteral("file%1").arg(n), state).toLower();
        if (name == NotFound.toLower()) break;
        if (!IsPlainName(name)) continue;
        const QString status = GetIniValue(QStringLiteral("accessories"), name, state).toLower();
        if (status != QLatin1String("just added") && !standard.isEmpty()) {
          // The file comes back under its own name, not the package's spelling of it.
          const QString source =
              fromBackup ? files::ResolveCaseInsensitive(QDir::cleanPath(Join(backup, name))) : QString();
          // A link there is no backup of ours (a backup holds the team's files, moved by renames, never a link
          // they listed): it is neither followed nor copied, or a run as root would copy what it leads to.
          if (fromBackup && files::FileExists(source) && !files::IsLink(source))
            restores.append({source, QFileInfo(source).fileName()});
          else if (!FindName(teamFiles, name).isEmpty())
            lost << FindName(teamFiles, name);
        }
        takeOut(name);
      }
    }
    for (const QString& own : {AccessoryDescription(item), AccessoryPicture(item), AccessoryStateFile(item)})
      takeOut(own);
  }
  // A backup file this user may not read (another user's, taken out by a run as root) would stop the removal half
  // way: it is named with its owner before anything changes, with the run that can put it back.
  for (const auto& restore : restores)
    if (::faccessat(AT_FDCWD, QFile::encodeName(restore.first).constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
      return QStringLiteral("\"%1\" has not been removed: %2, so Tavrin run as this user cannot put it back. Tavrin "
                            "run as root with the same settings (for example through sudo) can, and gives that file "
                            "back to its owner as it was. Nothing has been changed.")
          .arg(item, journal::WhoseEntry(restore.first, QStringLiteral("read")));
  // Restored files are staged and flushed first; then renames alone change the team folder.
  Journal j(QStringLiteral("it removed \"%1\" from the team folder %2").arg(item, folder));
  try {
    const QString stage = MakeScratch(QStringLiteral("staging"), j);
    const QString holding = MakeScratch(QStringLiteral("displaced"), j);
    QList<std::pair<QString, QString>> copies;
    for (const auto& [source, name] : restores) copies.append({source, Join(stage, name)});
    // A file comes back with the owner it had in the team folder, as it was taken out by a rename.
    Stage(copies, stage, j, {QString(), std::nullopt, true});
    for (const QString& name : removed) j.Move(Join(teamDir, name), Join(holding, name));
    if (!record.isEmpty()) j.Move(record, Join(MakeScratch(QStringLiteral("record"), j), QStringLiteral("record")));
    for (const auto& r : restores) j.Move(Join(stage, r.second), Join(teamDir, r.second));
    j.Run();
    j.Commit();
  } catch (const Refusal& r) {
    j.Rollback();
    return r.message;
  } catch (const vb::Error&) {
    j.Rollback();
    throw;
  }
  if (notRestored && !lost.isEmpty())
    *notRestored = QStringLiteral("These files could not be put back as they were before, because their backup is "
                                  "gone: %1.")
                       .arg(lost.join(QStringLiteral(", ")));
  return {};
}

QString RecoverInstallsAndRemovals() {
  QStringList named;
  QString recovered = Journal::Recover(&named);
  // A repair stopped after its last step, before its box: its outcome is told now.
  if (recovered.isEmpty()) recovered = journal::KeptOutcome(kOutcome);
  QStringList said{recovered, RemoveStaleScratch(named)};
  said.removeAll(QString());
  return said.join(QLatin1Char(' '));
}

void RepairToldOfInstalls() { journal::ForgetOutcome(kOutcome); }

QString InstallJournalPath() { return JournalPath(); }

bool InstallRecordedHere() { return Journal::RecordedHere(); }

}  // namespace tavrin::cars
