#include "tracks/trackfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/fileidentity.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "routing/wiring.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackspage.h"

namespace tavrin::tracks {

namespace files = platform::files;

QString TracksFolder() {
  if (SimFolder.isEmpty()) return {};
  const QString path = files::ResolveCaseInsensitive(SimFolder + QStringLiteral("Tracks"));
  return files::FolderExists(path) ? path : QString();
}

std::vector<TrackFolder> TrackFolders() {
  std::vector<TrackFolder> out;
  const QString root = TracksFolder();
  if (root.isEmpty()) return out;
  QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  int16_t index = 0;
  for (const QString& name : names) {
    if (index == INT16_MAX) break;  // positions are 16-bit
    out.push_back({++index, name, root + QLatin1Char('/') + name});
  }
  return out;
}

namespace {
const QString kTrackFile = QStringLiteral("track.ini");
const QString kWorkingCopy = QStringLiteral("track.vesk");
// A circuit's working copy is written only while this copy holds its lock.
[[maybe_unused]] const bool kGuarded = (GuardWorkingCopiesNamed(kWorkingCopy), true);

// Each circuit's track file as this copy last copied or published it, by path:
// a page read before the file changed is never published over it.
QHash<QString, QByteArray>& KnownTrackFiles() {
  static QHash<QString, QByteArray> known;
  return known;
}

QString TrackKey(const QString& trackFile) { return QFileInfo(trackFile).absoluteFilePath(); }
}  // namespace

void NoteTrackFile(const QString& trackFile) {
  try {
    KnownTrackFiles()[TrackKey(trackFile)] = platform::ini::ReadFile(trackFile);
  } catch (const platform::vb::Error&) {
    KnownTrackFiles().remove(TrackKey(trackFile));
  }
}

bool TrackFileChangedSinceRead(const QString& trackFile) {
  const auto it = KnownTrackFiles().constFind(TrackKey(trackFile));
  if (it == KnownTrackFiles().constEnd()) return false;
  try {
    return platform::ini::ReadFile(trackFile) != *it;
  } catch (const platform::vb::Error&) {
    return true;
  }
}

CircuitHold HoldCircuit(const QString& folder, bool take) {
  const QString copy = WorkingCopyPathIn(folder);
  if (KeepsWorkingCopy(copy)) return {true, false, {}};
  if (!take) return {false, false, QStringLiteral("another copy of Tavrin may have it open")};
  const WorkingCopyClaim claim = ClaimWorkingCopy(copy);
  if (claim.ours) return {true, true, {}};
  return {false, false, claim.heldByAnotherCopy ? QStringLiteral("another copy of Tavrin has it open") : claim.problem};
}

QString TrackFileIn(const QString& folder) { return files::ResolveCaseInsensitive(folder + QLatin1Char('/') + kTrackFile); }

QString WorkingCopyPathIn(const QString& folder) {
  return files::ResolveCaseInsensitive(folder + QLatin1Char('/') + kWorkingCopy);
}

namespace {

// A circuit's folder at its first use in a run: the drafts a killed save of its
// track file, backup or working copy left there go (one listing of the folder,
// for the circuits a run uses only).
void FirstUse(QSet<QString>& made, const QString& folder) {
  made.insert(folder);
  files::RemoveStaleDrafts(folder, {kTrackFile, BackupName(kTrackFile), kWorkingCopy});
}

}  // namespace

namespace {

// What a circuit's pages say, on themselves, of a circuit not opened here
// (its working copy at `copy`): what stands in the way and what works.
QString NotOpenText(const MadeCurrent& made, const QString& copy) {
  const QString head = QStringLiteral("This circuit is not open here: ");
  if (made.heldElsewhere)
    return head + QStringLiteral("another copy of Tavrin has it open, and shows and saves it there. Choose it again "
                                 "here once that copy has closed.");
  if (!made.leftovers.isEmpty() && files::IsLink(copy)) {
    // A link holds none of the circuit's changes (none is written through it): removing it loses nothing.
    QString why = files::WhyMayNotReplace(copy);
    if (why.isEmpty()) why = QStringLiteral("it could not be removed");
    return head + QStringLiteral("its track.vesk is a link to %1, not a file of Tavrin's, and this user may not "
                                 "remove it: %2. Tavrin does not write through a link, so it holds none of this "
                                 "circuit's changes: whoever may remove it can delete the link (not the file it "
                                 "leads to) and lose nothing; then choose the circuit again.")
                      .arg(QDir::toNativeSeparators(files::ResolvedPath(copy)), why);
  }
  if (!made.leftovers.isEmpty())
    // A circuit's copy holds nothing its track file lacks (every save is published): deleting it loses nothing.
    return head + QStringLiteral("its track.vesk was left by another user or by root where this user may not "
                                 "replace it. Every save was published to track.ini, so its owner or root may delete "
                                 "track.vesk; then choose the circuit again.");
  if (made.error)
    return head + QStringLiteral("its working copy could not be made (") + made.reason +
           QStringLiteral("). Choose it again to try again.");
  // The lock's own words: what stands in the way and what to do about it.
  QString why = made.reason.trimmed();
  if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
  return head + why + QStringLiteral(" Then choose it again.");
}

// The circuits' working copies, each made as the AI and driver files' are:
// `notOpen` gets each circuit not opened with what its pages say of it, and
// the folders not opened are returned, each "name: why" in `said`.
QStringList MakeCircuitCopies(const QStringList& folders, QHash<QString, QString>& notOpen, QStringList* said) {
  QStringList failed;
  for (const QString& folder : folders) {
    const QString trackFile = TrackFileIn(folder);
    if (!files::FileExists(trackFile)) continue;
    // Another running copy's working copy of the circuit stays as that copy wrote it.
    const MadeCurrent made =
        MakeWorkingCopiesCurrent({{trackFile, WorkingCopyPathIn(folder), {}}}, MakeCurrentAt::Track, true);
    if (made.made) {
      NoteTrackFile(trackFile);
      notOpen.remove(folder);
      continue;
    }
    failed << folder;
    notOpen.insert(folder, NotOpenText(made, WorkingCopyPathIn(folder)));
    if (said) *said << QDir(folder).dirName() + QStringLiteral(": ") + made.reason;
  }
  return failed;
}

}  // namespace

QString WorkingCopyIn(MainWindowState& w, const QString& folder) {
  QSet<QString>& made = w.tracks.WorkingCopiesMade;
  const QString copy = WorkingCopyPathIn(folder);
  // A circuit not opened (or no longer held: its lock file went; or its copy
  // removed meanwhile, by a clean-up tool, or replaced by a link, never
  // written through) is tried again each time it is needed, until its copy is
  // made: every save was published to its track file, so nothing is lost.
  const bool retry = w.tracks.NotOpen.contains(folder) || !HoldsWorkingCopy(copy) || files::IsLink(copy) ||
                     !files::FileExists(copy);
  if (!folder.isEmpty() && (!made.contains(folder) || retry)) {
    if (!made.contains(folder)) FirstUse(made, folder);
    MakeCircuitCopies({folder}, w.tracks.NotOpen, nullptr);
  }
  return copy;
}

QString NotOpenTextOf(const MainWindowState& w, const QString& folder) {
  return w.tracks.NotOpen.value(folder, QStringLiteral("This circuit is not open here: another copy of Tavrin may "
                                                       "have it open. Choose it again once it is free."));
}

void ShowNotOpenNote(QLabel* note, const QString& text) {
  if (!note) return;
  note->setTextFormat(Qt::PlainText);
  note->setText(text);
  note->setToolTip(text);
  note->setVisible(!text.isEmpty());
  if (!text.isEmpty()) note->raise();
}

QStringList MakeTrackWorkingCopies(const QStringList& folders) {
  QHash<QString, QString> notOpen;
  QStringList reasons;
  const QStringList failed = MakeCircuitCopies(folders, notOpen, &reasons);
  if (!failed.isEmpty())
    platform::dialogs::Current().MessageBox(
        QStringLiteral("The working copy of the track file could not be made in %1 of the track folders in %2. "
                       "Here those circuits' pages show no values and save nothing; choose one again to try again "
                       "(where another copy of Tavrin has it open, once that copy has closed):\r\n\r\n")
                .arg(failed.size())
                .arg(TracksFolder()) +
            reasons.join(QStringLiteral("\r\n")),
        AppTitle + QStringLiteral("Error"), platform::dialogs::Icon::Exclamation);
  return failed;
}

QStringList RemakeTrackWorkingCopies(MainWindowState& w, const QStringList& rewritten, QStringList* said) {
  QSet<QString>& made = w.tracks.WorkingCopiesMade;
  // A circuit not opened here is left as it is: tried again at its next need, its pages saying why meanwhile.
  QStringList folders;
  for (const QString& folder : made)
    if (!w.tracks.NotOpen.contains(folder) || rewritten.contains(folder)) folders << folder;
  for (const QString& folder : rewritten)
    if (!made.contains(folder)) folders << folder;
  folders.sort();
  for (const QString& folder : rewritten)
    if (!made.contains(folder)) FirstUse(made, folder);
  return MakeCircuitCopies(folders, w.tracks.NotOpen, said);
}

QString TrackSortKey(const QString& name) {
  const QString decomposed = name.normalized(QString::NormalizationForm_KD);
  QString key;
  key.reserve(decomposed.size());
  for (QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing) key += c;
  return key.toCaseFolded();
}

namespace {

using ListEntry = MainWindowState::TracksState::ListEntry;

// The entries of the folders that hold a track file or a working copy, in list order.
QList<ListEntry> TrackEntries() {
  // Each with its sort key, worked out once rather than at every comparison.
  std::vector<std::pair<QString, ListEntry>> keyed;
  for (const TrackFolder& f : TrackFolders()) {
    // The short name is read where it stands, without making a copy; a
    // working copy left without its track file still names its circuit.
    QString source = TrackFileIn(f.path);
    if (!files::FileExists(source)) source = WorkingCopyPathIn(f.path);
    if (!files::FileExists(source)) continue;
    const QString name = GetIniValue(QStringLiteral("track"), QStringLiteral("track_name_short"), source);
    keyed.emplace_back(TrackSortKey(name), ListEntry{name, f.index, f.path});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<ListEntry> entries;
  entries.reserve(qsizetype(keyed.size()));
  for (auto& [key, entry] : keyed) entries.append(std::move(entry));
  return entries;
}

void FillQuietly(QComboBox* box, const QList<ListEntry>& entries) {
  QStringList texts;
  for (const ListEntry& e : entries) texts << e.text;
  AddItemsQuietly(box, texts, true);
  for (int i = 0; i < entries.size(); ++i) {
    box->setItemData(i, int(entries[i].index), Qt::UserRole);
    box->setItemData(i, entries[i].folder, kFolderRole);
  }
}

}  // namespace

void FillTrackLists(MainWindowState& w, const QString& comboIndex) {
  if (comboIndex.isEmpty()) {
    // Read once at load, both pages' first circuit with it, the Starting
    // Grid before the Track AI: a page made later shows what was read here.
    w.tracks.Entries = TrackEntries();
    w.tracks.Listed = true;
    w.pages.IfMade(kGridPage, [&w] { ShowTrackList(w, kGridTrackList); });
    w.pages.IfMade(kPage, [&w] { ShowTracksPage(w); });
    if (w.tracks.Entries.isEmpty()) return;
    const ListEntry first = w.tracks.Entries.front();
    w.tracks.CurrentTrackName = first.text;
    const QString path = WorkingCopyIn(w, first.folder);
    ReadStartingGrid(w, first, path);
    ReadTrackAI(w, first, path);
    return;
  }
  const QList<ListEntry> entries = TrackEntries();
  const int n = int(platform::vb::Val(comboIndex));
  QComboBox* box = w.cbo.Find(n);
  if (!box) return;
  FillQuietly(box, entries);
  w.viewer.ViewerComboLock = true;
  if (!entries.empty()) box->setCurrentIndex(0);
  w.viewer.ViewerComboLock = false;
}

void ShowTrackList(MainWindowState& w, int combo) {
  QComboBox* box = w.cbo(combo);
  w.tracks.TrackListsLoading = true;
  FillQuietly(box, w.tracks.Entries);
  w.tracks.TrackListsLoading = false;
  box->setEnabled(!w.tracks.Entries.empty());
}

void SelectTrackListEntry(MainWindowState& w, int combo, const QString& folder) {
  QComboBox* box = w.cbo(combo);
  int row = box->count() > 0 ? 0 : -1;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i, kFolderRole).toString() == folder) row = i;
  w.tracks.TrackListsLoading = true;
  box->setCurrentIndex(row);
  w.tracks.TrackListsLoading = false;
}

MainWindowState::TracksState::ListEntry SelectedEntry(const MainWindowState& w, const QString& folder) {
  for (const ListEntry& e : w.tracks.Entries)
    if (e.folder == folder) return e;
  return {};
}

QString GetTrackFilePath(int16_t index, bool working) {
  for (const TrackFolder& f : TrackFolders())
    if (f.index == index) return working ? WorkingCopyPathIn(f.path) : TrackFileIn(f.path);
  return {};
}

QString SelectedFolder(const QComboBox* box) {
  if (!box || box->currentIndex() < 0) return {};
  return box->itemData(box->currentIndex(), kFolderRole).toString();
}

}  // namespace tavrin::tracks
