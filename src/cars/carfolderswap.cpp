#include "cars/carfolderswap.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <iterator>
#include <optional>

#include "app/clsreg.h"
#include "app/globals.h"
#include "cars/carteams.h"
#include "cars/journal.h"
#include "platform/files.h"
#include "platform/settingsstore.h"

namespace tavrin::cars {

namespace files = platform::files;
namespace vb = platform::vb;
namespace settingsstore = platform::settingsstore;

namespace {

// The swap's record in the settings store: the journal's fields and the phase
// (the simulation it belongs to follows them).
const QString kSwapRecord = journal::keys::kSwap;
constexpr int kSwapFields = 9;

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// The canonical path of the nearest existing folder above the path, with the rest appended.
QString CanonicalOrBelow(const QString& path) {
  QString rest;
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!p.isEmpty() && !QFileInfo::exists(p)) {
    rest = QLatin1Char('/') + QFileInfo(p).fileName() + rest;
    const QString up = QFileInfo(p).path();
    if (up == p) return {};
    p = up;
  }
  const QString c = Canonical(p);
  return c.isEmpty() ? QString() : QDir::cleanPath(c + rest);
}

// Two existing folders that are one, or one inside the other, whatever way each is reached.
bool Overlap(const QString& a, const QString& b) {
  return files::SameOrInsideFolder(a, b) || files::SameOrInsideFolder(b, a);
}

bool IsRealFolder(const QString& path) { return files::FolderExists(path) && !files::IsLink(QDir::cleanPath(path)); }

// Why a chosen folder is refused: a link is there, but no folder of its own.
QString RefusedFolder(const QString& folder, const QString& role) {
  if (!folder.isEmpty() && files::IsLink(QDir::cleanPath(folder)))
    return QStringLiteral(
               "The folder chosen as the %1 (%2) is a link to another folder, and Tavrin moves no folders "
               "through links. Please choose the folder itself.")
        .arg(role, QDir::toNativeSeparators(folder));
  return QStringLiteral("Please choose a folder that exists as the %1.").arg(role);
}

using journal::UserName;
using journal::WhoseEntry;

// A name beside the car folder that nothing uses.
QString Beside(const QString& carFolder, const QString& suffix) {
  const QString base = carFolder + suffix;
  QString path = base;
  for (int n = 1; QFileInfo::exists(path) || files::IsLink(path); ++n) path = base + QString::number(n);
  return path;
}

// Whether the path is the folder or lies inside it, letter case ignored (two
// names that differ only in case are one folder to the simulation).
bool SameOrInsideIgnoringCase(const QString& path, const QString& folder) {
  const QString p = CanonicalOrBelow(path), f = CanonicalOrBelow(folder);
  if (p.isEmpty() || f.isEmpty()) return false;
  return p.compare(f, Qt::CaseInsensitive) == 0 ||
         p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'), Qt::CaseInsensitive);
}

}  // namespace

QString CarFolderChange::Destination() const {
  return files::ResolveCaseInsensitive(destinationFolder + QLatin1Char('/') + newName);
}

QString CheckCarFolderChange(const CarFolderChange& c) {
  // The store keeps one swap record: a stopped swap of another simulation is put right there first.
  if (const QString waiting = journal::OtherSimulationWaiting(kSwapRecord, kSwapFields,
                                                              QStringLiteral("cars/cars67.tavrin-swap"),
                                                              journal::Doing::ChangeCarFolder);
      !waiting.isEmpty())
    return waiting;
  if (SimFolder.isEmpty() || QDir::isRelativePath(SimFolder) || !IsRealFolder(c.carFolder))
    return QStringLiteral(
               "The Orvo car folder %1 was not found, so there is nothing to change. Please check that "
               "Tavrin uses the folder of your Orvo installation.")
        .arg(QDir::toNativeSeparators(c.carFolder));
  // The journal and the record keep one place a line, fields apart by tabs.
  for (const QString& path : {c.carFolder, c.source, c.deleteCurrent ? QString() : c.destinationFolder})
    if (!journal::FitsField(path))
      return QStringLiteral(
                 "The folder %1 has a tab or a line break in its path, which Tavrin cannot write into the journal "
                 "that keeps the change safe. Please choose (or rename) a folder whose path has none.")
          .arg(QDir::toNativeSeparators(path));
  if (c.source.isEmpty() || !IsRealFolder(c.source))
    return RefusedFolder(c.source, QStringLiteral("Folder That is to Become Orvo Car Folder"));
  if (Overlap(c.source, c.carFolder))
    return QStringLiteral(
        "The folder that is to become the Orvo car folder cannot be the current car folder, a "
        "folder inside it or a folder that holds it. Please choose another folder for it.");
  if (c.deleteCurrent) return {};
  if (!IsPlainName(c.newName))
    return QStringLiteral(
        "Please enter the new name for the Current Car Folder as one folder name, without "
        "\"/\", \"\\\" or \":\".");
  if (c.destinationFolder.isEmpty() || !IsRealFolder(c.destinationFolder))
    return RefusedFolder(c.destinationFolder, QStringLiteral("Destination for Current Orvo Car Folder"));
  if (files::SameOrInsideFolder(c.destinationFolder, c.carFolder))
    return QStringLiteral(
        "The current car folder cannot be moved into itself. Please choose a destination "
        "outside the Orvo car folder.");
  // The kept folder may not land on the car folder, inside it or on a name the
  // program uses beside it (the swap's and the installer's scratch folders and
  // journals): the overwrite would delete it, or the next start set it aside.
  const QString destination = c.Destination();
  const QString scratch = QFileInfo(c.carFolder).absoluteFilePath() + QStringLiteral(".tavrin-");
  const QString scratchName = QFileInfo(scratch).fileName();
  // Folders are told apart by identity too: a second way to the cars folder is the cars folder.
  const bool besideAsScratch =
      files::SameOrInsideFolder(QFileInfo(destination).path(), QFileInfo(c.carFolder).path()) &&
      files::SameOrInsideFolder(QFileInfo(c.carFolder).path(), QFileInfo(destination).path()) &&
      (QFileInfo(destination).fileName().startsWith(scratchName, Qt::CaseInsensitive) ||
       // the installer's journal, scratch folders and the lock take ".tavrin-" names in the cars folder
       QFileInfo(destination).fileName().startsWith(QLatin1String(".tavrin-"), Qt::CaseInsensitive));
  const bool asCarFolder =
      files::SameOrInsideFolder(QFileInfo(destination).path(), QFileInfo(c.carFolder).path()) &&
      files::SameOrInsideFolder(QFileInfo(c.carFolder).path(), QFileInfo(destination).path()) &&
      QFileInfo(destination).fileName().compare(QFileInfo(c.carFolder).fileName(), Qt::CaseInsensitive) == 0;
  if (SameOrInsideIgnoringCase(destination, c.carFolder) || files::SameOrInsideFolder(destination, c.carFolder) ||
      asCarFolder || besideAsScratch ||
      CanonicalOrBelow(destination).startsWith(CanonicalOrBelow(scratch), Qt::CaseInsensitive))
    return QStringLiteral(
        "The current car folder cannot be kept as the Orvo car folder itself, inside it or beside it under "
        "a name that Tavrin uses while it changes the car folder. Please choose another destination or "
        "another new name.");
  // The chosen folder must survive the old car folder's move (and an overwrite) untouched.
  const bool sameAsDestination = QFileInfo::exists(destination) && files::SameOrInsideFolder(destination, c.source) &&
                                 files::SameOrInsideFolder(c.source, destination);
  const bool destinationInSource = files::SameOrInsideFolder(c.destinationFolder, c.source);
  if (sameAsDestination || LiesInside(c.source, destination) || files::SameOrInsideFolder(c.source, destination) ||
      destinationInSource)
    return QStringLiteral(
        "The folder that is to become the Orvo car folder cannot be the destination of the "
        "current car folder, lie inside it or hold it. Please choose another folder for either.");
  return {};
}

QString CheckCarFolderRoom(const CarFolderChange& c) {
  const QString cars = QFileInfo(c.carFolder).path();
  // What each file system must hold at once: the copy of the chosen folder
  // beside the car folder, the copy of the old car folder at its destination.
  QList<std::pair<QString, qint64>> needs;
  // A folder that is copied holds only files, folders and links: a pipe or a device would block the copy
  // or never end, so it is named before anything changes.
  // An entry this user may not read (or, where the folder is deleted after its copy, remove) is named with its
  // owner, before anything changes, and looked for first: a folder of another user's that cannot be listed is
  // named so, never met as a failed walk.
  const auto odd = [](const QString& folder, bool deleted) {
    const std::optional<files::Barred> barred = files::FirstBarredEntry(folder, true, deleted);
    if (!barred) {
      const QString entry = files::FirstNonPlainEntry(folder);
      if (entry.isEmpty()) return QString();
      return QStringLiteral("The folder %1 holds %2, which is neither a file nor a folder, and "
                            "Tavrin copies only files and folders. Please take it out and try again.")
          .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(entry));
    }
    // The folder itself, which its own folder does not let go: the copy would be made and the delete fail.
    if (const QString why = files::WhyMayNotReplace(folder);
        !barred->unreadable && QDir::cleanPath(barred->path) == QDir::cleanPath(folder) && !why.isEmpty())
      return QStringLiteral("The folder %1 is to be copied and then deleted, but %2, so it cannot be deleted. "
                            "Nothing has been changed.")
          .arg(QDir::toNativeSeparators(folder), why);
    return QStringLiteral(
               "The folder %1 is to be copied%2, but %3, so Tavrin run as this user cannot make this change. Tavrin "
               "run as root with the same settings (for example through sudo) can, and leaves that entry with its "
               "owner, its mode and its bytes as they are. Nothing has been changed.")
        .arg(QDir::toNativeSeparators(folder), deleted ? QStringLiteral(" and then deleted") : QString(),
             WhoseEntry(barred->path, barred->unreadable ? QStringLiteral("read") : QStringLiteral("remove")));
  };
  if (!c.move || !files::SameFileSystem(c.source, cars)) {
    if (const QString why = odd(c.source, c.move); !why.isEmpty()) return why;
    needs.append({cars, files::FolderBytes(c.source)});
  }
  if (!c.deleteCurrent && !files::SameFileSystem(c.destinationFolder, cars)) {
    if (const QString why = odd(c.carFolder, true); !why.isEmpty()) return why;
    const qint64 old = files::FolderBytes(c.carFolder);
    if (!needs.isEmpty() && files::SameFileSystem(c.destinationFolder, needs[0].first))
      needs[0].second += old;
    else
      needs.append({c.destinationFolder, old});
  }
  // A folder the change deletes (the car folder, or the destination the user may agree to overwrite) holding an
  // entry this user may not remove is named too: its delete would stop half way, after the change was made.
  const auto undeletable = [](const QString& folder, const QString& remedy) {
    const std::optional<files::Barred> barred = files::FirstBarredEntry(folder, false, true);
    if (!barred) return QString();
    return QStringLiteral("The folder %1 is to be deleted, but %2, so Tavrin run as this user cannot make this "
                          "change. %3 Nothing has been changed.")
        .arg(QDir::toNativeSeparators(folder),
             WhoseEntry(barred->path, barred->unreadable ? QStringLiteral("read") : QStringLiteral("remove")), remedy);
  };
  if (const QString why =
          c.deleteCurrent
              ? undeletable(c.carFolder, QStringLiteral("Keep the current car folder under a new name instead, or "
                                                        "let Tavrin run as root with the same settings (for example "
                                                        "through sudo) delete it."))
              : undeletable(c.Destination(), QStringLiteral("Please choose another destination or another new name."));
      !why.isEmpty())
    return why;
  const auto mb = [](qint64 bytes) { return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024)); };
  for (const auto& [where, bytes] : needs) {
    const qint64 free = files::FreeBytes(where);
    if (free >= 0 && free < bytes)
      return QStringLiteral(
                 "There is not enough free room for this change: it needs %1 MB on the drive of %2, where there "
                 "are %3 MB free. The new car folder is brought in beside the current one before the current one "
                 "goes, so for a while both are there. Please make room and try again.")
          .arg(mb(bytes), QDir::toNativeSeparators(where), mb(free));
  }
  return {};
}

namespace {

// The swap's journal: the plan and how far it got, written (flushed) before
// each phase, beside the car folder, so the next start can finish or undo it.
// The plan is also recorded in the settings store (every field the repair
// acts on, and the phase) before anything changes: a journal planted in the
// cars folder has no record there, and an edited one no longer matches it;
// neither is followed, and a phase never goes back. A copy is whole only when
// the phase after it is recorded; no file in a folder proves anything.

// A journal is read whole up to this size.
constexpr qint64 kSwapJournalLimit = 64 * 1024;

// A place as the journal and the record name it: relative to the simulation
// folder when it lies there (a moved simulation repairs its own work), else whole.
QString ToField(const QString& path) {
  if (path.isEmpty()) return path;
  const QString clean = QDir::cleanPath(path), sim = QDir::cleanPath(SimFolder) + QLatin1Char('/');
  return clean.startsWith(sim) ? clean.mid(sim.size()) : clean;
}
QString FromField(const QString& field) {
  if (field.isEmpty()) return field;
  return QDir::isRelativePath(field) ? QDir::cleanPath(SimFolder + QLatin1Char('/') + field) : field;
}

// The phases in their order of the swap and its repair; any phase may end in "done".
bool FollowsOn(const QString& from, const QString& to) {
  static const QHash<QString, QStringList> next{
      {QStringLiteral("bring"), {QStringLiteral("brought"), QStringLiteral("swap")}},
      {QStringLiteral("brought"), {QStringLiteral("swap"), QStringLiteral("keep")}},
      {QStringLiteral("swap"), {QStringLiteral("keep")}},
      {QStringLiteral("keep"), {QStringLiteral("keeping")}},
      {QStringLiteral("keeping"), {QStringLiteral("kept")}},
      {QStringLiteral("kept"), {}},
      {QStringLiteral("done"), {}},
  };
  return next.contains(from) && (to == from || to == QLatin1String("done") || next.value(from).contains(to));
}

// The journal's keys, in the order of the record's fields (the phase follows them).
constexpr const char* kSwapKeys[] = {"token", "source", "destination", "move", "delete", "overwrite", "incoming", "old"};

struct SwapJournal {
  QString path, source, destination, incoming, old, token;
  bool move = false, deleteCurrent = false, overwrite = false;

  // Every field the repair acts on, and the phase last.
  QStringList Fields(const QString& phase) const {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {token,
            ToField(source),
            ToField(destination),
            flag(move),
            flag(deleteCurrent),
            flag(overwrite),
            ToField(incoming),
            ToField(old),
            phase};
  }
  // The settings store's record leads (written and synced first), then the
  // journal: the journal names the record's phase or the one before it. A
  // phase is written before its step acts, so a copy is whole once the phase
  // after its copy is recorded: nothing in a folder proves it.
  void Write(const QString& phase) const {
    journal::RecordWork(kSwapRecord, Fields(phase));
    WriteJournal(phase);
  }
  void WriteJournal(const QString& phase) const {
    QList<QByteArray> lines;
    const QStringList f = Fields(phase);
    lines << "phase=" + phase.toUtf8();
    for (size_t i = 0; i < std::size(kSwapKeys); ++i) lines << QByteArray(kSwapKeys[i]) + '=' + f[int(i)].toUtf8();
    journal::WriteLines(path, lines);
  }

  // The journal's lines as keys and values.
  static QHash<QByteArray, QString> Values(const QString& path) {
    QHash<QByteArray, QString> v;
    for (const QByteArray& line : journal::ReadLines(path, kSwapJournalLimit)) {
      const int eq = line.indexOf('=');
      if (eq > 0) v.insert(line.left(eq), QString::fromUtf8(line.mid(eq + 1)));
    }
    return v;
  }
  // Whether the record holds the journal's every field as written, and a phase the journal's follows on to.
  static bool SameAsRecorded(const QHash<QByteArray, QString>& v, const QStringList& recorded) {
    if (recorded.size() != int(std::size(kSwapKeys)) + 1) return false;
    // The journal's own texts, not what they were read as: a flag "01" differs from the record's "1".
    for (size_t i = 0; i < std::size(kSwapKeys); ++i)
      if (v.value(kSwapKeys[i]) != recorded[int(i)]) return false;
    return FollowsOn(v.value("phase"), recorded.last());
  }

  // The journal read back; nullopt when it is missing or not one of ours:
  // `foreign` is set when no record here holds its token (another copy's or
  // another settings store's, or planted), `forged` when the record holds its
  // token but not its fields. `phase` is the record's.
  static std::optional<SwapJournal> Read(const QString& path, const QString& carFolder, QString* phase, bool* forged,
                                         bool* foreign) {
    if (!journal::Present(path)) return std::nullopt;
    *foreign = true;
    const QHash<QByteArray, QString> v = Values(path);
    SwapJournal j{path,
                  FromField(v.value("source")),
                  FromField(v.value("destination")),
                  FromField(v.value("incoming")),
                  FromField(v.value("old")),
                  v.value("token")};
    j.move = v.value("move") == QLatin1String("1");
    j.deleteCurrent = v.value("delete") == QLatin1String("1");
    j.overwrite = v.value("overwrite") == QLatin1String("1");
    const QString written = v.value("phase");
    // Its scratch folders lie beside the car folder under our names, the settings store holds
    // the same fields, and its phase is the recorded one or the one before (a stop between the
    // two writes): a journal ahead of its record is not followed.
    const QString scratch = carFolder + QStringLiteral(".tavrin-");
    journal::WorkRecord work = journal::RecordedWork(kSwapRecord, kSwapFields);
    // A record naming another simulation folder, gone since, with this journal's token is this one's, moved there.
    if (journal::MovedHere(work, j.token)) {
      journal::RecordWork(kSwapRecord, work.fields);
      work = journal::RecordedWork(kSwapRecord, kSwapFields);
    }
    const QStringList recorded = work.Here() ? work.fields : QStringList();
    if (j.token.size() < 16 || recorded.value(0) != j.token) return std::nullopt;
    *foreign = false;
    *forged = true;
    if (!j.incoming.startsWith(scratch) || !j.old.startsWith(scratch) ||
        !IsPlainName(QFileInfo(j.incoming).fileName()) || !IsPlainName(QFileInfo(j.old).fileName()) ||
        j.source.isEmpty() || (!j.deleteCurrent && j.destination.isEmpty()) || !SameAsRecorded(v, recorded))
      return std::nullopt;
    *forged = false;
    *phase = recorded.last();
    // A journal one phase behind (a stop between the two writes) catches up with its record
    // before the repair records a phase of its own.
    if (written != *phase) j.WriteJournal(*phase);
    return j;
  }
};

QString JournalOf(const QString& carFolder) { return carFolder + QStringLiteral(".tavrin-swap"); }
// The outcome of a repair until its box has been shown.
const QString kOutcome = journal::keys::kSwapUntold;

// A copy that no longer holds what was copied: its source is not deleted, and
// nothing more changes.
struct CopyNotWhole {
  QString source, copy, first;  // `first`: the first entry of the source the copy lacks
};

// Deletes the source of a whole copy, after checking that the copy still holds
// every entry of it (names, kinds, sizes, link texts); `emptying` is set once the delete begins.
// The delete itself takes only what the copy holds byte for byte at that moment: a file
// changed or saved into the source since the copy stays there, and is returned.
QStringList DeleteCopied(const QString& source, const QString& copy, bool& emptying) {
  if (const QString first = files::FirstNotCopied(source, copy); !first.isEmpty())
    throw CopyNotWhole{source, copy, first};
  emptying = true;
  return files::DeleteWhatCopyHolds(source, copy);
}

// Moves a folder by a rename (both folders' lists synced after it), or across
// file systems as a copy flushed once, the next phase recorded (the copy is
// whole), and then the source's delete (`emptying` is set). Returns what
// stayed in the source (see DeleteCopied).
QStringList MoveInPhases(const QString& from, const QString& to, const SwapJournal& j, const QString& copiedPhase,
                         bool& emptying) {
  if (files::RenameFolder(from, to)) {
    journal::SyncFolder(QFileInfo(to).path());
    journal::SyncFolder(QFileInfo(from).path());
    return {};
  }
  // A move keeps every owner, as the rename would have.
  files::CopyFolderUnsynced(from, to, files::Owners::Kept);
  files::SyncFileSystem(to);
  j.Write(copiedPhase);
  return DeleteCopied(from, to, emptying);
}

// What the delete of a copied folder left in it, in a sentence; empty when nothing stayed.
QString StayedText(const QString& folder, const QStringList& stayed) {
  if (stayed.isEmpty()) return {};
  constexpr int kNamed = 3;
  QStringList named;
  for (const QString& path : stayed.mid(0, kNamed))
    named << QDir::toNativeSeparators(QDir(folder).relativeFilePath(path));
  QString list = named.join(QStringLiteral(", "));
  if (stayed.size() > kNamed) list += QStringLiteral(" and %1 more").arg(stayed.size() - kNamed);
  return (stayed.size() == 1
              ? QStringLiteral("The folder %1 was not deleted entirely: %2 entry in it (%3) is not in the copy as it "
                               "is now (it was changed or added after the copy was made), so it stays where it is.")
              : QStringLiteral("The folder %1 was not deleted entirely: %2 entries in it (%3) are not in the copy "
                               "as they are now (they were changed or added after the copy was made), so they stay "
                               "where they are."))
      .arg(QDir::toNativeSeparators(folder), QString::number(stayed.size()), list);
}

// Copies back what a failed delete of `from` took away (never over what is
// still there: a file changed since the copy keeps its own bytes), each entry
// with the owner it had (the copy kept it), then removes the copy: nothing of
// `from` is missing again, and nothing that stayed there changes hands.
void RefillAndRemove(const QString& from, const QString& copy) {
  files::FillFolderUnsynced(copy, from, files::Owners::Kept);
  files::SyncFileSystem(from);
  files::DeleteFolder(copy, true);
}

// Puts the chosen folder back as it was before it was brought in: a folder
// moved by a rename goes back; a copy, whole or partial, goes (the source is whole).
void UndoBringing(const SwapJournal& j) {
  if (!QFileInfo::exists(j.incoming)) return;
  if (j.move && !files::FolderExists(j.source))
    files::MoveFolder(j.incoming, j.source);
  else
    files::DeleteFolder(j.incoming, true);
}

// What a finished change leaves, in a sentence.
QString FinishedText(const SwapJournal& j) {
  return j.deleteCurrent ? QStringLiteral("The change has been finished: the new car folder is in place and the old "
                                          "one has been deleted.")
                         : QStringLiteral("The change has been finished: the new car folder is in place and the old "
                                          "one is at %1.")
                               .arg(QDir::toNativeSeparators(j.destination));
}

// A journal with nothing left to do goes, with its record; one that cannot be removed is marked done.
void Finish(const SwapJournal& j) {
  try {
    j.Write(QStringLiteral("done"));
  } catch (const vb::Error&) {
  }
  try {
    files::DeleteFileForced(j.path);
    // The journal's delete is on disk before its record goes.
    journal::SyncFolder(QFileInfo(j.path).path());
    journal::ForgetWork(kSwapRecord, kSwapFields);
  } catch (const vb::Error&) {
  }
}

// The old car folder goes to its destination, from the phase the journal has
// reached: "keep" (the destination, if any, is the one the user agreed to
// overwrite), "keeping" (it is gone or a partial copy of ours), "kept" (the
// copy there is whole, as its record says; the old folder may be partly deleted).
// Returns what stayed of the old folder, in a sentence (empty when nothing did).
QString Keep(const SwapJournal& j, QString phase, bool& keeping, bool& oldEmptied) {
  if (phase == QLatin1String("keep")) {
    if (QFileInfo::exists(j.destination)) {
      if (!j.overwrite) throw vb::Error(58).At(j.destination);
      files::DeleteFolder(j.destination, false);
    }
    j.Write(QStringLiteral("keeping"));
    phase = QStringLiteral("keeping");
  }
  keeping = true;
  if (phase == QLatin1String("keeping") && IsRealFolder(j.old)) {
    if (QFileInfo::exists(j.destination)) files::DeleteFolder(j.destination, true);
    return StayedText(j.old, MoveInPhases(j.old, j.destination, j, QStringLiteral("kept"), oldEmptied));
  }
  if (phase == QLatin1String("kept") && IsRealFolder(j.old)) {
    if (!IsRealFolder(j.destination)) throw vb::Error(vb::ErrPathNotFound).At(j.destination);
    bool emptying = false;
    return StayedText(j.old, DeleteCopied(j.old, j.destination, emptying));
  }
  return {};
}

}  // namespace

namespace {
// The folders a swap uses beside the car folder, with what each holds; empty when there are none.
QStringList BesideCarFolder(const QString& carFolder) {
  QStringList out;
  const QDir cars(QFileInfo(carFolder).path());
  for (const QString& name : cars.entryList({QFileInfo(carFolder).fileName() + QStringLiteral(".tavrin-*")},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString what = name.contains(QLatin1String(".tavrin-new"))
                             ? QStringLiteral("the chosen folder, or a copy of it, on its way in")
                             : QStringLiteral("the car folder set aside");
    out << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(cars.filePath(name)), what);
  }
  return out;
}
QString KeptBesideCarFolder(const QString& carFolder) {
  const QStringList kept = BesideCarFolder(carFolder);
  if (kept.isEmpty()) return {};
  return QStringLiteral(" Tavrin keeps these folders beside the car folder and does not delete them: %1.")
      .arg(kept.join(QStringLiteral("; ")));
}
// What is where after a repair the folders did not agree with.
QString FoldersNow(const QString& carFolder, const SwapJournal& j) {
  QStringList now;
  now << QStringLiteral("the car folder %1 %2")
             .arg(QDir::toNativeSeparators(carFolder),
                  IsRealFolder(carFolder) ? QStringLiteral("is there") : QStringLiteral("is missing"));
  now << QStringLiteral("the chosen folder %1 %2")
             .arg(QDir::toNativeSeparators(j.source),
                  IsRealFolder(j.source) ? QStringLiteral("is there") : QStringLiteral("is not there"));
  now << BesideCarFolder(carFolder);
  return QStringLiteral(" Now %1.").arg(now.join(QStringLiteral("; ")));
}
}  // namespace

namespace {
constexpr auto kKeepJournal = " Please do not remove the journal %1: the change it records would stay half made.";

// The first entry on the way from one of `folders` down to `path` that is not
// this user's: the folder it lies in and the entry; nullopt when there is none
// (always for root, whom no owner stops).
std::optional<std::pair<QString, QString>> FirstNotMine(const QString& path, const QStringList& folders) {
  if (::geteuid() == 0) return std::nullopt;
  const QString failed = QDir::cleanPath(path);
  for (const QString& folder : folders) {
    const QString top = QDir::cleanPath(folder);
    if (top.isEmpty() || (failed != top && !failed.startsWith(top + QLatin1Char('/')))) continue;
    QString at = top;
    const QStringList below = failed.mid(top.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype step = 0; step <= below.size(); ++step) {
      if (step > 0) at += QLatin1Char('/') + below[step - 1];
      struct stat s {};
      if (::lstat(QFile::encodeName(at).constData(), &s) != 0) break;
      if (s.st_uid != ::geteuid()) return std::pair{top, at};
    }
  }
  return std::nullopt;
}

// What the run itself made in a folder whose entries it gives to that folder's
// owner: the copy of a Copy beside the car folder. An entry there of another
// user was left so by Tavrin run as that user (an earlier version run as root
// left its copies root's): that folder is named with what puts the change right
// and keeps the car set whole; never advice to remove the journal, which the
// change still needs. Empty when the path has no such entry on its way.
QString LeftByAnotherUserText(const QString& path, const SwapJournal& j) {
  if (j.move) return {};
  const auto found = FirstNotMine(path, {j.incoming});
  if (!found) return {};
  struct stat s {};
  ::lstat(QFile::encodeName(found->second).constData(), &s);
  const QString top = found->first, otherName = UserName(s.st_uid), selfName = UserName(::geteuid());
  return QStringLiteral(
             " The folder %1 holds what Tavrin run as another user (%2, for example through sudo) left there, "
             "and this user cannot change it. To finish the change and keep the car set whole, start Tavrin "
             "once more as %2, or give that folder to this user (for example: sudo chown -R %3 %1) and start "
             "Tavrin again.")
             .arg(QDir::toNativeSeparators(top), otherName, selfName) +
         QString::fromLatin1(kKeepJournal).arg(QDir::toNativeSeparators(j.path));
}

// An entry this user may not read or change that the run did not make (one
// that stood in the car folder or the chosen folder, or a copy of it, which
// keeps its owner as a rename would): it is named as that entry of its owner,
// with the remedy that leaves it its owner's (Tavrin run once more as root,
// which may read and move every entry, with the same settings); never advice
// to take it from its owner. `what` says what this user may not do with it.
QString AnotherUsersEntryText(const QString& entry, const QString& what, const SwapJournal& j) {
  const QString whose = WhoseEntry(entry, what);
  return QStringLiteral(
             " %1, so this user's start cannot finish the change without taking that entry from its owner. To "
             "finish it and keep the car set whole, start Tavrin once more as root with the same settings (for "
             "example through sudo): it leaves that entry with its owner, its mode and its bytes as they are.")
             .arg(whose) +
         QString::fromLatin1(kKeepJournal).arg(QDir::toNativeSeparators(j.path));
}

// Why a repair failed at `path`, in the words above; empty when no entry on the
// way from the change's folders to it is another user's.
QString NotThisUsersText(const QString& path, const QString& carFolder, const SwapJournal& j) {
  if (const QString made = LeftByAnotherUserText(path, j); !made.isEmpty()) return made;
  const auto found = FirstNotMine(path, {carFolder, j.incoming, j.old, j.source, j.destination});
  return found ? AnotherUsersEntryText(found->second, QStringLiteral("read or change"), j) : QString();
}

// Before a repair acts: the first entry that this user may not read or remove
// where the repair from `phase` on must copy, compare or delete it (a move by
// a rename needs neither). Said with what puts it right, after "nothing has
// been changed"; empty when nothing stands in the way.
QString RepairBarredText(const SwapJournal& j, const QString& phase, const QString& carFolder) {
  QList<std::pair<QString, bool>> needs;  // a folder, and whether its files are read
  const auto move = [&](const QString& from, const QString& to) {
    if (IsRealFolder(from) && !files::MovesByRename(from, to)) needs.append({from, true});
  };
  const auto remove = [&](const QString& folder) {
    if (IsRealFolder(folder)) needs.append({folder, false});
  };
  const bool bringing = phase == QLatin1String("bring"), renaming = phase == QLatin1String("brought") ||
                                                                      phase == QLatin1String("swap");
  if (bringing) {
    if (j.move && !files::FolderExists(j.source))
      move(j.incoming, j.source);
    else
      remove(j.incoming);
  } else {
    if (phase == QLatin1String("brought") && j.move && IsRealFolder(j.source)) needs.append({j.source, true});
    // Until the swap's renames, the car folder is the folder that is set aside.
    const QString old = renaming && IsRealFolder(j.incoming) ? carFolder : j.old;
    if (j.deleteCurrent) {
      remove(old);
    } else if (phase == QLatin1String("kept")) {
      if (IsRealFolder(old)) needs.append({old, true});
    } else {
      remove(j.destination);
      move(old, j.destination);
    }
  }
  for (const auto& [folder, read] : needs) {
    const std::optional<files::Barred> barred = files::FirstBarredEntry(folder, read, true);
    if (!barred) continue;
    const QString left = LeftByAnotherUserText(barred->path, j);
    return QStringLiteral("Nothing has been changed.") +
           (!left.isEmpty() ? left
                            : AnotherUsersEntryText(barred->path,
                                                    barred->unreadable ? QStringLiteral("read")
                                                                       : QStringLiteral("remove"),
                                                    j));
  }
  return {};
}
}  // namespace

namespace {
// What is where when a copy was found not whole before its source's delete.
QString CopyNotWholeText(const CopyNotWhole& stop, const QString& carFolder, const SwapJournal& j) {
  QString text = QStringLiteral(
                     "The copy %1 does not hold %2 as it is in %3, so %3 was not deleted and nothing more was "
                     "changed; the journal %4 is kept.")
                     .arg(QDir::toNativeSeparators(stop.copy), QDir::toNativeSeparators(stop.first),
                          QDir::toNativeSeparators(stop.source), QDir::toNativeSeparators(j.path));
  QString now = FoldersNow(carFolder, j);
  if (!j.deleteCurrent)
    now.chop(1), now += QStringLiteral("; the destination %1 %2.")
                            .arg(QDir::toNativeSeparators(j.destination),
                                 IsRealFolder(j.destination) ? QStringLiteral("is there")
                                                             : QStringLiteral("is not there"));
  return text + now;
}
}  // namespace

QString SwapCarFolder(const CarFolderChange& c, bool overwrite) {
  SwapJournal j{JournalOf(c.carFolder), c.source, c.deleteCurrent ? QString() : c.Destination(),
                Beside(c.carFolder, QStringLiteral(".tavrin-new")), Beside(c.carFolder, QStringLiteral(".tavrin-old")),
                QString()};
  j.token = journal::NewToken();
  j.move = c.move;
  j.deleteCurrent = c.deleteCurrent;
  j.overwrite = overwrite;
  if (journal::Present(j.path)) throw CarFolderSwapFailure{vb::Error(58).At(j.path), {}};
  // How far the swap got: 0 nothing whole, 1 the chosen folder is beside the car
  // folder, 2 the car folder is aside, 3 the new one is in place.
  int done = 0;
  bool sourceEmptied = false;  // a move across file systems began deleting the chosen folder
  bool keeping = false, oldEmptied = false;
  QStringList stayed;  // what the deletes of copied folders left, in sentences
  try {
    j.Write(QStringLiteral("bring"));
    if (c.move) {
      stayed << StayedText(c.source, MoveInPhases(c.source, j.incoming, j, QStringLiteral("brought"), sourceEmptied));
    } else {
      // What the copy makes is the car folder's owner's as it is made: a copy stopped half way is
      // that user's to undo.
      files::CopyFolderUnsynced(c.source, j.incoming);
      files::SyncFileSystem(j.incoming);
    }
    done = 1;
    // The car folder is away for one rename on its own file system.
    j.Write(QStringLiteral("swap"));
    files::MoveFolder(c.carFolder, j.old);
    done = 2;
    files::MoveFolder(j.incoming, c.carFolder);
    done = 3;
    // Both renames are on disk before a later phase deletes anything.
    journal::SyncFolder(QFileInfo(c.carFolder).path());
    if (!c.deleteCurrent) {
      j.Write(QStringLiteral("keep"));
      stayed << Keep(j, QStringLiteral("keep"), keeping, oldEmptied);
    }
  } catch (const CopyNotWhole& stop) {
    // Nothing more is changed; the journal stays, and the next start says the same until it is put right.
    // The box puts it after "Not everything could be put back: " and ends it itself.
    QString what = CopyNotWholeText(stop, c.carFolder, j);
    what[0] = what[0].toLower();
    what.chop(1);
    throw CarFolderSwapFailure{vb::Error(vb::ErrPathFileAccess).At(stop.first), {what}};
  } catch (const vb::Error& e) {
    QStringList notUndone;
    const auto undo = [&](const QString& what, auto step) {
      try {
        step();
        return true;
      } catch (const vb::Error&) {
        notUndone << what;
        return false;
      }
    };
    const QString oldAt = QStringLiteral("the car folder is at %1").arg(QDir::toNativeSeparators(j.old));
    if (done == 3) {
      // A partial copy at the destination goes; a partly deleted old folder is filled in again.
      if (oldEmptied)
        undo(oldAt, [&] { RefillAndRemove(j.old, j.destination); });
      else if (keeping && QFileInfo::exists(j.destination) && files::FolderExists(j.old))
        undo(oldAt, [&] { files::DeleteFolder(j.destination, true); });
      if (undo(QStringLiteral("the new car folder is in place"), [&] { files::MoveFolder(c.carFolder, j.incoming); }))
        done = 2;
    }
    if (done == 2 && undo(oldAt, [&] { files::MoveFolder(j.old, c.carFolder); })) done = 1;
    // The chosen folder goes back only once the car folder is back.
    if (done <= 1 && QFileInfo::exists(j.incoming)) {
      const QString what =
          c.move ? QStringLiteral("the chosen folder is at %1") : QStringLiteral("a partial copy is at %1");
      undo(what.arg(QDir::toNativeSeparators(j.incoming)), [&] {
        if (sourceEmptied && files::FolderExists(c.source))
          RefillAndRemove(c.source, j.incoming);
        else
          UndoBringing(j);
      });
    }
    // A journal stays only for what could not be put back, so the next start finishes it.
    if (notUndone.isEmpty()) {
      try {
        if (files::FileExists(j.path)) files::DeleteFileForced(j.path);
        journal::ForgetWork(kSwapRecord, kSwapFields);
      } catch (const vb::Error&) {
      }
    }
    throw CarFolderSwapFailure{e, notUndone};
  }
  QString note;
  if (c.deleteCurrent) {
    try {
      files::DeleteFolder(j.old, true);
    } catch (const vb::Error&) {
      note = QStringLiteral(
                 "The new car folder is in place, but the old one could not be deleted entirely: what is "
                 "left of it is at %1.")
                 .arg(QDir::toNativeSeparators(j.old));
    }
  }
  stayed.prepend(note);
  stayed.removeAll(QString());
  // Until the journal is gone, what was done is kept as untold: a stop on the way is told by the next start.
  try {
    journal::KeepOutcome(kOutcome, (QStringLiteral("Tavrin was stopped just after it changed the Orvo car folder "
                                                   "%1. ")
                                        .arg(QDir::toNativeSeparators(c.carFolder)) +
                                    FinishedText(j) + QLatin1Char(' ') + stayed.join(QLatin1Char(' ')))
                                       .trimmed());
  } catch (const vb::Error&) {
  }
  Finish(j);
  journal::ForgetOutcome(kOutcome);
  return stayed.join(QLatin1Char(' '));
}

namespace {
// The folders directly in `folder` (links and files aside).
QStringList FoldersIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
bool HoldsATeamFolder(const QString& folder) {
  for (const QString& name : FoldersIn(folder))
    if (!TeamFolderOf(name).isEmpty()) return true;
  return false;
}
}  // namespace

QString NoTeamFoldersQuestion(const CarFolderChange& c) {
  if (HoldsATeamFolder(c.source)) return {};
  constexpr int kNamed = 5;
  const QStringList held = QDir(c.source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                        QDir::NoDotAndDotDot,
                                                    QDir::Name);
  QString holds = held.isEmpty() ? QStringLiteral("It is empty.")
                                 : QStringLiteral("It holds %1.").arg(held.mid(0, kNamed).join(QStringLiteral(", ")) +
                                                                     (held.size() > kNamed
                                                                          ? QStringLiteral(" and %1 more")
                                                                                .arg(held.size() - kNamed)
                                                                          : QString()));
  for (const QString& name : FoldersIn(c.source))
    if (HoldsATeamFolder(c.source + QLatin1Char('/') + name)) {
      holds += QStringLiteral(" The folder %1 in it holds team folders: perhaps that is the folder meant.")
                   .arg(QDir::toNativeSeparators(c.source + QLatin1Char('/') + name));
      break;
    }
  return QStringLiteral("The selected new folder %1 holds no team folder (such as ferrari or lotus), so Orvo would "
                        "find no cars in it. %2\r\n\r\nDo you wish to make it the Orvo Cars Folder all the same?")
      .arg(QDir::toNativeSeparators(c.source), holds);
}

QString CarFolderSwapJournal(const QString& carFolder) { return JournalOf(carFolder); }

bool CarFolderSwapRecordedHere(const QString& carFolder) {
  try {
    const journal::WorkRecord work = journal::RecordedWork(kSwapRecord, kSwapFields);
    const QString token = SwapJournal::Values(JournalOf(carFolder)).value("token");
    return work.Here() && token.size() >= 16 && work.fields.value(0) == token;
  } catch (const vb::Error&) {
    return false;
  }
}

void RepairToldOfCarFolderSwap() { journal::ForgetOutcome(kOutcome); }

QString RecoverCarFolderSwap(const QString& carFolder) {
  const QString journalPath = JournalOf(carFolder);
  // A journal an earlier version set aside whose every field and phase this store's record holds is taken back.
  const QString aside = journalPath + QStringLiteral("-refused");
  if (!journal::Present(journalPath) && files::FileExists(aside) && !files::IsLink(aside)) try {
      const journal::WorkRecord work = journal::RecordedWork(kSwapRecord, kSwapFields);
      if (work.Here() && SwapJournal::SameAsRecorded(SwapJournal::Values(aside), work.fields)) {
        files::RenameNoReplace(aside, journalPath);
        journal::SyncFolder(QFileInfo(journalPath).path());
      }
    } catch (const vb::Error&) {
    }
  QString phase;
  std::optional<SwapJournal> read;
  bool forged = false, foreign = false;
  try {
    read = SwapJournal::Read(journalPath, carFolder, &phase, &forged, &foreign);
  } catch (const vb::Error&) {
    // What cannot be read proves nothing of ours: it is left where it is.
    foreign = true;
  }
  // Another copy's or another settings store's journal is neither followed nor renamed.
  if (foreign) {
    const journal::WorkRecord work = journal::RecordedWork(kSwapRecord, kSwapFields);
    return journal::WaitingOnce(journalPath, work.Here() && !work.fields.isEmpty());
  }
  journal::NoLongerWaiting(journalPath);
  const QString native = QDir::toNativeSeparators(carFolder);
  QString refused;
  if (forged) {
    refused = QStringLiteral(
                  "A journal of a car folder change that does not match its record in the settings store was found "
                  "and set aside as %1; it was not followed.")
                  .arg(QDir::toNativeSeparators(aside)) +
              KeptBesideCarFolder(carFolder);
    journal::KeepOutcome(kOutcome, refused);
    journal::SetAside(journalPath, kSwapRecord, kSwapFields);
    read.reset();
  }
  if (!read) {
    // A record whose journal is gone (a stop between the two) proves nothing any more.
    if (!forged && !journal::Present(journalPath)) journal::ForgetWork(kSwapRecord, kSwapFields);
    // Without a journal of ours only a missing car folder is put right, from a folder set aside beside it.
    // A folder an earlier change left beside it is named at every start until it is gone.
    if (QFileInfo::exists(carFolder) || files::IsLink(carFolder)) {
      if (!refused.isEmpty()) return refused;
      const QStringList kept = BesideCarFolder(carFolder);
      if (kept.isEmpty()) return {};
      // An outcome a stop kept untold comes first: the caller would not tell it after this.
      QString untold = journal::KeptOutcome(kOutcome);
      if (!untold.isEmpty()) untold += QLatin1Char(' ');
      return untold + QStringLiteral(
                          "An earlier change of the Orvo car folder %1 left %2 beside it. Tavrin does not delete what "
                          "it keeps there: please look at what it holds and delete it once nothing in it is wanted.")
                          .arg(native, kept.join(QStringLiteral("; ")));
    }
    for (const QString& suffix : {QStringLiteral(".tavrin-old"), QStringLiteral(".tavrin-new")}) {
      const QString setAside = carFolder + suffix;
      if (!IsRealFolder(setAside)) continue;
      try {
        files::MoveFolder(setAside, carFolder);
        const QString back = QStringLiteral(
                                 "The Orvo car folder %1 was missing; the folder %2 that Tavrin had set aside "
                                 "has been put back in its place.")
                                 .arg(native, QDir::toNativeSeparators(setAside));
        return refused.isEmpty() ? back : refused + QStringLiteral(" ") + back;
      } catch (const vb::Error&) {
      }
    }
    return refused;
  }
  const SwapJournal& j = *read;
  if (phase == QLatin1String("done")) {
    // What it had done was kept as untold before its last step: the caller tells it.
    Finish(j);
    return {};
  }
  const QString stopped = QStringLiteral("Tavrin was stopped while it changed the Orvo car folder %1. ").arg(native);
  // What this user may not read or remove, where the repair would have to, stops it before it changes anything.
  if (const QString barred = RepairBarredText(j, phase, carFolder); !barred.isEmpty()) return stopped + barred;
  QString stayed;  // what the deletes of copied folders left, in sentences
  try {
    // The chosen folder was not brought in whole: the change is undone.
    if (phase == QLatin1String("bring")) {
      UndoBringing(j);
      // Put back only when the folders agree: the car folder there and the chosen folder whole where it was.
      const bool back = IsRealFolder(carFolder) && !journal::Present(j.incoming) && IsRealFolder(j.source);
      const QString text =
          stopped + (back ? QStringLiteral("The change has been undone: the car folder is as it was.")
                          : QStringLiteral("The change has been undone as far as the folders allowed.") +
                                FoldersNow(carFolder, j));
      // Told at the next start should this one stop before its box.
      journal::KeepOutcome(kOutcome, text);
      Finish(j);
      return text;
    }
    if (phase == QLatin1String("brought")) {
      // The chosen folder was copied whole (the record says so only after its flush); its move is finished.
      bool emptying = false;
      if (j.move && files::FolderExists(j.source)) stayed = StayedText(j.source, DeleteCopied(j.source, j.incoming, emptying));
      phase = QStringLiteral("swap");
    }
    if (phase == QLatin1String("swap")) {
      if (IsRealFolder(j.incoming)) {
        if (QFileInfo::exists(carFolder)) files::MoveFolder(carFolder, j.old);
        files::MoveFolder(j.incoming, carFolder);
      }
      phase = j.deleteCurrent ? QString() : QStringLiteral("keep");
      if (!j.deleteCurrent) j.Write(phase);
    }
    bool keeping = false, emptied = false;
    if (!j.deleteCurrent) stayed = (stayed + QLatin1Char(' ') + Keep(j, phase, keeping, emptied)).trimmed();
    if (j.deleteCurrent && IsRealFolder(j.old)) files::DeleteFolder(j.old, true);
    const bool finished = IsRealFolder(carFolder) && !journal::Present(j.incoming) && !journal::Present(j.old) &&
                          (j.deleteCurrent || IsRealFolder(j.destination));
    if (!stayed.isEmpty()) stayed.prepend(QLatin1Char(' '));
    const QString text =
        stopped +
        (!finished ? QStringLiteral("The change has been carried on as far as the folders allowed.") +
                         FoldersNow(carFolder, j)
                   : FinishedText(j)) +
        stayed;
    journal::KeepOutcome(kOutcome, text);
    Finish(j);
    return text;
  } catch (const CopyNotWhole& stop) {
    return stopped + CopyNotWholeText(stop, carFolder, j);
  } catch (const vb::Error& e) {
    return stopped +
           QStringLiteral(
               "It could not be put right (%1 %2: %3); the journal %4 is kept for the next start. "
               "Folders beside the car folder: %5.")
               .arg(QString::number(e.number()), e.description(), QDir::toNativeSeparators(e.path()),
                    QDir::toNativeSeparators(j.path),
                    QDir(QFileInfo(carFolder).path())
                        .entryList({QFileInfo(carFolder).fileName() + QStringLiteral("*")},
                                   QDir::Dirs | QDir::NoDotAndDotDot)
                        .join(QStringLiteral(", "))) +
           NotThisUsersText(e.path(), carFolder, j);
  }
}

}  // namespace tavrin::cars
