#include "tracks/trackfolders.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <memory>

#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "routing/wiring.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"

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

QString TrackFileIn(const QString& folder) {
  return files::ResolveCaseInsensitive(folder + QStringLiteral("/track.ini"));
}

QString WorkingCopyPathIn(const QString& folder) {
  return files::ResolveCaseInsensitive(folder + QStringLiteral("/track.vesk"));
}

QString WorkingCopyIn(MainWindowState& w, const QString& folder) {
  QSet<QString>& made = w.tracks.WorkingCopiesMade;
  if (!folder.isEmpty() && !made.contains(folder)) {
    made.insert(folder);
    MakeTrackWorkingCopies({folder});
  }
  return WorkingCopyPathIn(folder);
}

QStringList MakeTrackWorkingCopies(const QStringList& folders) {
  QStringList failed;
  QStringList reasons;
  for (const QString& folder : folders) {
    const QString trackFile = TrackFileIn(folder);
    if (!files::FileExists(trackFile)) continue;
    try {
      files::WriteAtomic(WorkingCopyPathIn(folder), WorkingCopyBytes(platform::ini::ReadFile(trackFile)));
    } catch (const platform::vb::Error& e) {
      failed << folder;
      reasons << QDir(folder).dirName() + QStringLiteral(": ") + e.description();
    }
  }
  if (!failed.isEmpty())
    platform::dialogs::Current().MessageBox(
        QStringLiteral("The working copy of the track file could not be made in %1 of the track folders in %2; "
                       "those circuits show their previous working copy or none:\r\n\r\n")
                .arg(failed.size())
                .arg(TracksFolder()) +
            reasons.join(QStringLiteral("\r\n")),
        AppTitle + QStringLiteral("Error"), platform::dialogs::Icon::Exclamation);
  return failed;
}

QStringList RemakeTrackWorkingCopies(MainWindowState& w, const QStringList& rewritten) {
  QSet<QString>& made = w.tracks.WorkingCopiesMade;
  QStringList folders = made.values();
  for (const QString& folder : rewritten)
    if (!made.contains(folder)) folders << folder;
  folders.sort();
  for (const QString& folder : rewritten) made.insert(folder);
  return MakeTrackWorkingCopies(folders);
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

struct Entry {
  QString text;
  TrackFolder folder;
};

// The entries of the folders that hold a track file or a working copy, in list order.
std::vector<Entry> TrackEntries() {
  std::vector<Entry> entries;
  for (const TrackFolder& f : TrackFolders()) {
    // The short name is read where it stands, without making a copy; a
    // working copy left without its track file still names its circuit.
    QString source = TrackFileIn(f.path);
    if (!files::FileExists(source)) source = WorkingCopyPathIn(f.path);
    if (!files::FileExists(source)) continue;
    entries.push_back({GetIniValue(QStringLiteral("track"), QStringLiteral("track_name_short"), source), f});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return TrackSortKey(a.text) < TrackSortKey(b.text); });
  return entries;
}

void FillQuietly(QComboBox* box, const std::vector<Entry>& entries) {
  QStringList texts;
  for (const Entry& e : entries) texts << e.text;
  AddItemsQuietly(box, texts, true);
  for (int i = 0; i < int(entries.size()); ++i) {
    box->setItemData(i, int(entries[size_t(i)].folder.index), Qt::UserRole);
    box->setItemData(i, entries[size_t(i)].folder.path, kFolderRole);
  }
}

// Track names come from files: shown as plain text wherever they appear.
void ShowNoTracksNote(MainWindowState& w, bool none) {
  if (QLabel* note = w.tracks.NoTracksNote) {
    note->setText(QStringLiteral("No track files were found in ") +
                  QDir::toNativeSeparators(SimFolder + QStringLiteral("Tracks")) + QLatin1Char('.'));
    note->setVisible(none);
  }
}

// A page's list filled, its first circuit selected: the selection's click loads the page.
void FillPageList(MainWindowState& w, int index, const std::vector<Entry>& entries) {
  QComboBox* box = w.cbo(index);
  w.tracks.TrackListsLoading = true;
  FillQuietly(box, entries);
  w.tracks.TrackListsLoading = false;
  box->setEnabled(!entries.empty());
  if (!entries.empty()) box->setCurrentIndex(0);
}

}  // namespace

void FillTrackLists(MainWindowState& w, const QString& comboIndex) {
  if (comboIndex.isEmpty()) {
    // Read once at load: a page made later lists the circuits as the load found them.
    const auto entries = std::make_shared<const std::vector<Entry>>(TrackEntries());
    const bool none = entries->empty();
    const QString first = none ? QString() : WorkingCopyIn(w, entries->front().folder.path);
    // Each page's load of the first circuit waits for its page unless it
    // would ask or report something: then the page is made now, as the load
    // goes, the Starting Grid page before the Track AI page.
    w.pages.WhenMade(kGridPage, [&w, entries] {
      FillPageList(w, kGridTrackList, *entries);
      w.grids.HeldCarPictures.clear();
    });
    if (!w.pages.Made(kGridPage) && !none && !StartingGridLoadIsQuiet(w, first)) w.pages.Make(kGridPage);
    w.pages.WhenMade(kPage, [&w, entries] {
      const bool none = entries->empty();
      ShowNoTracksNote(w, none);
      EnableTrackAIPage(w, !none);
      FillPageList(w, kTrackList, *entries);
      w.tracks.CurrentTrackName = w.cbo(kTrackList)->currentText();
    });
    if (!w.pages.Made(kPage) && !none && !TrackAILoadIsQuiet(w, first)) w.pages.Make(kPage);
    return;
  }
  const std::vector<Entry> entries = TrackEntries();
  const int n = int(platform::vb::Val(comboIndex));
  QComboBox* box = w.cbo.Find(n);
  if (!box) return;
  FillQuietly(box, entries);
  w.viewer.ViewerComboLock = true;
  if (!entries.empty()) box->setCurrentIndex(0);
  w.viewer.ViewerComboLock = false;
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
