#include "cars/installer.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "cars/carteams.h"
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
// before the first one runs. The journal file beside the scratch folders
// holds the plan, flushed before the first rename (and before each backup
// folder is made), so that an operation stopped by a crash is rolled back at
// the next start; it is deleted once every rename is made. Its lines: "what",
// "made" (a backup folder this run made), "scratch" (a folder emptied at the
// end) and "move" (a planned rename); fields are separated by tabs. Scratch
// folders without a journal are leftovers of finished work and go.
QString JournalPath() { return SimFolder + QStringLiteral("cars/.tavrin-journal"); }

class Journal {
 public:
  explicit Journal(QString what) : what_(std::move(what)) {}

  void Move(const QString& from, const QString& to) { moves_.append({from, to}); }
  // A backup folder is journalled before it is made; a scratch folder needs no entry yet.
  void MakeFolder(const QString& folder, bool scratch) {
    (scratch ? scratch_ : made_).append(folder);
    if (!scratch) Write();
    files::MakeFolder(folder);
  }

  // Writes the plan, then makes the renames in order.
  void Run() {
    Write();
    for (const auto& [from, to] : moves_) {
      files::RenameNoReplace(from, to);
      ++done_;
    }
  }

  // Puts every made rename back and clears the folders this run made. A
  // rename that cannot be put back keeps the journal for the next start.
  bool Rollback() {
    bool whole = true;
    for (int i = done_ - 1; i >= 0; --i) {
      try {
        files::RenameNoReplace(moves_[i].second, moves_[i].first);
      } catch (const vb::Error&) {
        whole = false;
      }
    }
    done_ = 0;
    if (whole) Finish(false);
    return whole;
  }

  // Every rename is made: the journal goes, then the scratch folders (staged copies, displaced files).
  void Commit() { Finish(true); }

  // Rolls back an operation a crash stopped, from its journal file. Returns
  // what was done, empty for nothing.
  static QString Recover();

 private:
  void Write() {
    QList<QByteArray> lines{"what\t" + what_.toUtf8()};
    for (const QString& f : made_) lines << "made\t" + f.toUtf8();
    for (const QString& f : scratch_) lines << "scratch\t" + f.toUtf8();
    for (const auto& [from, to] : moves_) lines << "move\t" + from.toUtf8() + '\t' + to.toUtf8();
    files::WriteAtomic(JournalPath(), files::JoinLinesCrLf(lines));
    written_ = true;
  }
  // Done: the journal goes first, the scratch folders after it. Undone: the
  // scratch folders and the (empty) folders made go, and then the journal.
  void Finish(bool done) {
    if (done) DeleteJournal();
    bool cleared = true;
    for (int i = scratch_.size() - 1; i >= 0; --i) cleared = Empty(scratch_[i]) && cleared;
    if (done) return;
    for (int i = made_.size() - 1; i >= 0; --i) RemoveIfEmpty(made_[i]);
    if (cleared) DeleteJournal();
  }
  void DeleteJournal() {
    if (!written_) return;
    try {
      files::DeleteFileForced(JournalPath());
    } catch (const vb::Error&) {
    }
  }
  static bool Empty(const QString& folder) {
    try {
      if (!QFileInfo::exists(folder)) return true;
      for (const QString& name : files::ListFiles(folder)) files::DeleteFileForced(Join(folder, name));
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

  QString what_;
  QList<std::pair<QString, QString>> moves_;
  QStringList made_, scratch_;
  int done_ = 0;
  bool written_ = false;
};

QString Journal::Recover() {
  const QString path = JournalPath();
  if (SimFolder.isEmpty() || !files::FileExists(path)) return {};
  Journal j(QString{});
  // Every path a journal names lies inside the simulation's cars folder: a forged one moves nothing else.
  const QString cars = SimFolder + QStringLiteral("cars");
  bool ours = true;
  const auto inside = [&](const QString& p) {
    ours = ours && !p.isEmpty() && LiesInside(p, cars);
    return p;
  };
  try {
    for (const QByteArray& line : files::SplitLines(files::ReadAll(path))) {
      const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
      if (f[0] == QLatin1String("what") && f.size() == 2) j.what_ = f[1];
      if (f[0] == QLatin1String("made") && f.size() == 2) j.made_ << inside(f[1]);
      if (f[0] == QLatin1String("scratch") && f.size() == 2) j.scratch_ << inside(f[1]);
      if (f[0] == QLatin1String("move") && f.size() == 3) j.moves_.append({inside(f[1]), inside(f[2])});
    }
  } catch (const vb::Error&) {
    ours = false;
  }
  const QString stopped = QStringLiteral("Tavrin was stopped while %1.").arg(j.what_);
  if (!ours) {
    try {
      files::DeleteFileForced(path);
    } catch (const vb::Error&) {
    }
    return QStringLiteral(
        "A journal of Tavrin that names places outside the car folders was found and set "
        "aside; nothing was changed.");
  }
  j.written_ = true;
  // A planned rename was made when its target is there and its source is not.
  for (int i = j.moves_.size() - 1; i >= 0; --i) {
    const auto& [from, to] = j.moves_[i];
    if (!files::FileExists(to) || files::FileExists(from)) continue;
    try {
      files::RenameNoReplace(to, from);
    } catch (const vb::Error& e) {
      return stopped + QStringLiteral(" It could not be undone: %1 could not go back to %2 (%3 %4).")
                           .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from),
                                QString::number(e.number()), e.description());
    }
  }
  j.Finish(false);
  return stopped + QStringLiteral(" Everything has been put back as it was before.");
}

// Scratch folders left without a journal hold only copies and displaced
// files of finished work: they go. Returns whether there were any.
bool RemoveStaleScratch() {
  if (files::FileExists(JournalPath())) return false;
  const QDir cars(SimFolder + QStringLiteral("cars"));
  const QStringList kinds{QStringLiteral(".tavrin-staging*"), QStringLiteral(".tavrin-displaced*"),
                          QStringLiteral(".tavrin-record*")};
  const QStringList stale = cars.entryList(kinds, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : stale) try {
      files::DeleteFolder(cars.filePath(name), true);
    } catch (const vb::Error&) {
    }
  return !stale.isEmpty();
}

// A new, empty folder under the root named by the team and the stamp;
// "1", "2" ... follow the stamp when that name is taken.
QString MakeBackupFolder(const QString& root, const QString& team, const QDateTime& now, Journal& j) {
  const QString carsFolder = SimFolder + QStringLiteral("cars");
  if (!files::FolderExists(root)) j.MakeFolder(root, false);
  if (!LiesInside(root, carsFolder)) throw vb::Error(vb::ErrPathFileAccess).At(root);
  const QString base = root + team + BackupStamp(now);
  QString folder = base;
  for (int n = 1; QFileInfo::exists(folder) || files::IsLink(folder); ++n) folder = base + QString::number(n);
  j.MakeFolder(folder, false);
  return folder + QLatin1Char('/');
}

QString MakeScratch(const QString& kind, Journal& j) {
  const QString base = SimFolder + QStringLiteral("cars/.tavrin-") + kind;
  QString folder = base;
  for (int n = 1; QFileInfo::exists(folder) || files::IsLink(folder); ++n) folder = base + QString::number(n);
  j.MakeFolder(folder, true);
  return folder;
}

// Copies files into a staging folder and flushes them once.
void Stage(const QList<std::pair<QString, QString>>& copies, const QString& stage) {
  if (copies.isEmpty()) return;
  for (const auto& [from, to] : copies) files::CopyFileUnsynced(from, to);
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

struct Refusal {
  QString message;
};

// Work an earlier run left half done is put right before new work starts.
void SayRecovered() {
  const QString text = RecoverInstallsAndRemovals();
  if (!text.isEmpty()) Say(text);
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
    itemFiles_ = files::ListFiles(itemDir_);
    // A link would be left out of the copy without a word: the item is refused instead.
    for (const QFileInfo& entry :
         QDir(itemDir_).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (entry.isSymLink())
        throw Refusal{QStringLiteral("The files cannot be added: \"%1\" is a link, not a file of the package.")
                          .arg(QDir::toNativeSeparators(entry.filePath()))};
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
    description_ = FindDescription(packageFolder_, team_, caption_);
    if (description_) {
      if (!files::FileExists(*description_)) throw vb::Error(vb::ErrFileNotFound).At(*description_);
      if (!LiesInside(*description_, packageFolder_)) throw vb::Error(vb::ErrPathFileAccess).At(*description_);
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
    if (description_)
      copies.append({*description_, Join(stage, InstalledCarDescription)});
    else
      files::WriteAtomic(Join(stage, InstalledCarDescription),
                         QByteArrayLiteral("DO NOT DELETE OR MOVE THIS FOLDER\r\n"));
    Stage(copies, stage);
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
        const QString backup = MakeBackupFolder(SimFolder + QStringLiteral("cars/replacedcars/"), team_, Now(), j);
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
          const QString backup = MakeBackupFolder(SimFolder + QStringLiteral("cars/replacedcars/"), team_, Now(), j);
          j.Move(Join(teamDir_, teamDat), backup + teamDat);
          WriteRecord(record, backup, holding, j, true);
        }
      }
    }
    for (const QString& name : files::ListFiles(stage)) j.Move(Join(stage, name), Join(teamDir_, name));
  }

  void Accessory(Journal& j) {
    const QString stage = MakeScratch(QStringLiteral("staging"), j);
    doing_ = QStringLiteral("copying the new files into a staging folder");
    auto copies = ItemCopies(stage, AccessoryPicture(caption_));
    if (description_) copies.append({*description_, Join(stage, AccessoryDescription(caption_))});
    Stage(copies, stage);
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
      standard = MakeBackupFolder(SimFolder + QStringLiteral("cars/replacedaccessories/"), team_, Now(), j);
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
    files::WriteAtomic(Join(stage, AccessoryStateFile(caption_)), files::JoinLinesCrLf(lines));

    // A set installed again replaces its own state, description and picture.
    for (const QString& own :
         {AccessoryStateFile(caption_), AccessoryDescription(caption_), AccessoryPicture(caption_)}) {
      const QString existing = FindName(teamFiles_, own);
      if (!existing.isEmpty() && FindName(colliding, existing).isEmpty())
        j.Move(Join(teamDir_, existing), Join(holding, existing));
    }
    for (const QString& name : files::ListFiles(stage)) j.Move(Join(stage, name), Join(teamDir_, name));
  }

 private:
  static QString RecordedFolder(const QString& record) {
    if (!files::FileExists(record)) return {};
    QString folder = GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), record);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (!files::FolderExists(folder) || !LiesInside(folder, SimFolder + QStringLiteral("cars/replacedcars"))) return {};
    return folder;
  }
  // The item's files and its picture (under its installed name) with their places in the staging folder.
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
    files::WriteAtomic(staged, files::JoinLinesCrLf({QByteArrayLiteral("[standardfile]"),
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
  std::optional<QString> description_;
  bool addOnCar_ = false;
};

}  // namespace

bool IsStateFileName(const QString& name) {
  const QString lower = name.toLower();
  return lower == InstalledCarDescription || lower == InstalledCarPicture ||
         lower.startsWith(QLatin1String("veskacc_")) || lower.startsWith(QLatin1String("veskdesc_")) ||
         lower.startsWith(QLatin1String("veskbmp_"));
}

QString ReplacedCarRecord(const QString& teamFolder) {
  return SimFolder + QStringLiteral("cars/replacedcars/") + teamFolder + QStringLiteral(".vesk");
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
  SayRecovered();
  Journal journal(QStringLiteral("it installed \"%1\" into the team folder %2").arg(itemCaption, team));
  QString doing;
  try {
    Installer installer(team, itemFolder, itemCaption, packageCarFolder, packageFolder, clock, doing);
    installer.Check();
    if (isAccessory && !installer.AddOnCar() && !packageCarFolder.isEmpty()) {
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
    Say(r.message);
    return InstallResult::Refused;
  } catch (const vb::Error& e) {
    const bool undone = journal.Rollback();
    // The box names the file and the step, and whether the team folder is as it was.
    const QString text =
        ErrorBoxText(e, ErrorBoxForm::Critical) +
        QStringLiteral("\n\nThis went wrong while %1 for \"%2\". ").arg(doing, itemCaption) +
        (undone ? QStringLiteral("Nothing has been changed.")
                : QStringLiteral("Not everything could be put back; Tavrin puts it right at its next start."));
    WithDefaultPointer([&] { dialogs::Current().MessageBox(text, AppTitle, dialogs::Icon::Critical); });
    return InstallResult::Failed;
  }
  Say(LoadResString(isAccessory ? 207 : 206));
  return InstallResult::Installed;
}

// ---- Removal

namespace {

QString TeamDirOf(const QString& displayName) {
  QString name = displayName;
  if (name == QLatin1String("Cooper")) name = QStringLiteral("Coventry");
  if (name == QLatin1String("Honda")) name = QStringLiteral("Murasama");
  if (!IsPlainName(name)) throw vb::Error(vb::ErrPathNotFound).At(name);
  const QString carFolder = SimCarFolder();
  const QString dir = files::ResolveCaseInsensitive(carFolder + name);
  if (!files::FolderExists(dir) || files::IsLink(dir) || !LiesInside(dir, carFolder))
    throw vb::Error(vb::ErrPathNotFound).At(dir);
  return dir;
}

// A folder (no link) under SimFolder/<root>: a backup folder the installer made.
bool IsOwnBackup(const QString& folder, const QString& root) {
  return files::FolderExists(folder) && !files::IsLink(QDir::cleanPath(folder)) && LiesInside(folder, SimFolder + root);
}

}  // namespace

QString RemoveAddOnFiles(const QString& teamDisplayName, const QString& item) {
  const QString teamDir = TeamDirOf(teamDisplayName);
  SayRecovered();
  const QString folder = QFileInfo(teamDir).fileName().toLower();
  const QString dat = folder + QStringLiteral(".dat");
  const QStringList teamFiles = files::ListFiles(teamDir);
  QStringList removed;                          // team files that go, as they are spelt
  QList<std::pair<QString, QString>> restores;  // a backup file and its name in the team folder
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
      QString kept = GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), record);
      if (!kept.endsWith(QLatin1Char('/'))) kept += QLatin1Char('/');
      if (IsOwnBackup(kept, QStringLiteral("cars/replacedcars")))
        for (const QString& name : files::ListFiles(kept))
          if (IsPlainName(name) && !IsStateFileName(name)) restores.append({kept + name, name});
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
      QString standard =
          files::ResolveCaseInsensitive(GetIniValue(QStringLiteral("standardfile"), QStringLiteral("standard"), state));
      if (standard == NotFound) standard.clear();
      // Earlier files come back only from a backup folder of ours.
      if (!standard.isEmpty() && !IsOwnBackup(standard, QStringLiteral("cars/replacedaccessories")))
        return QStringLiteral(
                   "The accessory \"%1\" has not been removed: its state file names %2 as the place of the files "
                   "it replaced, which is not a backup folder of Tavrin under cars\\replacedaccessories.")
            .arg(item, QDir::toNativeSeparators(standard));
      for (int n = 1;; ++n) {
        const QString name =
            GetIniValue(QStringLiteral("accessories"), QStringLiteral("file%1").arg(n), state).toLower();
        if (name == NotFound.toLower()) break;
        if (!IsPlainName(name)) continue;
        const QString status = GetIniValue(QStringLiteral("accessories"), name, state).toLower();
        if (status != QLatin1String("just added") && !standard.isEmpty()) {
          // The file comes back under its own name, not the package's spelling of it.
          const QString source = files::ResolveCaseInsensitive(QDir::cleanPath(Join(standard, name)));
          if (files::FileExists(source)) restores.append({source, QFileInfo(source).fileName()});
        }
        takeOut(name);
      }
    }
    for (const QString& own : {AccessoryDescription(item), AccessoryPicture(item), AccessoryStateFile(item)})
      takeOut(own);
  }
  // Restored files are staged and flushed first; then renames alone change the team folder.
  Journal j(QStringLiteral("it removed \"%1\" from the team folder %2").arg(item, folder));
  try {
    const QString stage = MakeScratch(QStringLiteral("staging"), j);
    const QString holding = MakeScratch(QStringLiteral("displaced"), j);
    QList<std::pair<QString, QString>> copies;
    for (const auto& [source, name] : restores) copies.append({source, Join(stage, name)});
    Stage(copies, stage);
    for (const QString& name : removed) j.Move(Join(teamDir, name), Join(holding, name));
    if (!record.isEmpty()) j.Move(record, Join(MakeScratch(QStringLiteral("record"), j), QStringLiteral("record")));
    for (const auto& r : restores) j.Move(Join(stage, r.second), Join(teamDir, r.second));
    j.Run();
    j.Commit();
  } catch (const vb::Error&) {
    j.Rollback();
    throw;
  }
  return {};
}

QString RecoverInstallsAndRemovals() {
  QString text = Journal::Recover();
  if (RemoveStaleScratch() && text.isEmpty())
    text = QStringLiteral("Scratch folders that finished work of Tavrin left beside the car folder have been removed.");
  return text;
}

}  // namespace tavrin::cars
