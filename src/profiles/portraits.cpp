// The portrait lookup and the image folders' readmes.
#include "profiles/portraits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include "app/errorreport.h"
#include "app/globals.h"
#include "defaults/defaultdriverfile.h"
#include "defaults/driverfile1967.h"
#include "defaults/inventedpeople.h"
#include "platform/datatable.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::profiles {

namespace vb = platform::vb;

namespace {

constexpr int kInvalidPicture = 481;
const QString kNeutralFolder = QStringLiteral("veskdriverimages");

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The person's helmet colour in the default driver file, else in the 1967 one.
int HelmetColorOf(const QString& person) {
  const auto find = [&](std::span<const defaults::DriverRecordData> records) -> std::optional<int> {
    for (const defaults::DriverRecordData& r : records)
      if (Text(r.person) == person) return r.helmet_color;
    return std::nullopt;
  };
  if (const auto h = find(defaults::DefaultDriverFileText())) return *h;
  if (const auto h = find(defaults::Default1967DriverFile())) return *h;
  return 0;
}

std::vector<PortraitRow> ReadPortraitTable() {
  using platform::datatable::Type;
  static constexpr platform::datatable::Column kColumns[] = {
      {"row", Type::Int}, {"person", Type::Text}, {"sepia", Type::Int}, {"blue", Type::Int}, {"green", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/profiles/portraits.tsv"), kColumns);
  std::vector<PortraitRow> rows;
  for (const auto& r : table) {
    const defaults::InventedPerson* p = defaults::FindInventedPerson(r.text("person").toStdString());
    if (!p)
      throw platform::datatable::BadTable(
          QStringLiteral("%1:%2:person: not in the people registry").arg(table.file).arg(r.line()).toStdString());
    rows.push_back({r.integer("row"), r.text("person"), Text(p->first_name) + QLatin1Char(' ') + Text(p->last_name),
                    r.integer("sepia"), r.integer("blue"), r.integer("green"), HelmetColorOf(r.text("person"))});
  }
  return rows;
}

QString Match(const QDir& dir, const QStringList& entries, const QString& name) {
  if (entries.contains(name)) return dir.filePath(name);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return {};
}

// The folders' entries of one kind, as last listed, each with the folder's
// change count then: current while the system reports no change in the folder.
struct Listing {
  quint64 changes;
  QStringList entries;
};
QHash<QString, Listing>& Listings() {
  static QHash<QString, Listing> listings;
  return listings;
}

// A name inside a folder without regard to letter case (accented letters
// too), the exact name first; empty when there is none. A current listing
// answers without the disk (a portrait looked for and not there costs no
// listing), else the exact name is looked at alone, and only a miss lists (a
// missing folder lists nothing).
QString FindEntry(const QString& folder, const QString& name, QDir::Filters kind) {
  if (folder.isEmpty()) return {};
  QDir dir(folder);
  const QString key = QString::number(int(kind)) + QLatin1Char(':') + dir.path();
  const std::optional<quint64> changes = platform::files::FolderChangeCount(dir.path());
  auto known = Listings().constFind(key);
  const bool current = changes && known != Listings().cend() && known->changes == *changes;
  if (!current && !name.isEmpty() && !name.contains(QLatin1Char('/'))) {
    const QFileInfo exact(dir.filePath(name));
    if ((kind & QDir::Dirs) ? exact.isDir() : exact.isFile()) return dir.filePath(name);
  }
  if (!current) {
    const QStringList listed = dir.entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    if (!changes) return Match(dir, listed, name);
    if (Listings().size() >= 16) Listings().clear();
    known = Listings().insert(key, {*changes, listed});
  }
  return Match(dir, known->entries, name);
}

QString SimPath(const QString& name) { return QDir(SimFolder).filePath(name); }

// Reports an error once for a subject (a folder or a file) in this run.
void ReportOnce(QStringList& reported, const QString& subject, const vb::Error& e) {
  if (reported.contains(subject)) return;
  reported << subject;
  ErrorReport(e);
}

// Writes the readme of the image folder of `key` into that folder. Throws.
void WriteReadmeIn(const QString& folder, const QString& key) {
  const QByteArray text = DriverImageReadme(key);
  if (text.isEmpty()) throw vb::Error(vb::ErrInvalidCall);
  if (!platform::files::FolderExists(folder)) throw vb::Error(vb::ErrPathNotFound).At(folder);
  platform::files::WriteAtomic(QDir(folder).filePath(QStringLiteral("readme.txt")), text);
}

// Gives a found image folder its readme when it has none (a run stopped
// between making the folder and writing it); a failure is said once.
void EnsureReadme(const QString& folder, const QString& key, PortraitReports& reports) {
  if (!FindEntry(folder, QStringLiteral("readme.txt"), QDir::Files).isEmpty()) return;
  try {
    WriteReadmeIn(folder, key);
  } catch (const vb::Error& e) {
    ReportOnce(reports.files, QDir(folder).filePath(QStringLiteral("readme.txt")), e);
  }
}

// Makes a missing image folder with its readme; returns false (reported
// once) when it cannot be made.
bool MakeImageFolder(const QString& folderName, const QString& key, PortraitReports& reports) {
  try {
    platform::files::MakeFolder(SimPath(folderName));
  } catch (const vb::Error& e) {
    ReportOnce(reports.folders, folderName, e);
    return false;
  }
  EnsureReadme(SimPath(folderName), key, reports);
  return true;
}

QImage LoadPortraitFile(const QString& path, PortraitReports& reports) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull()) {
    ReportOnce(reports.files, path, vb::Error(kInvalidPicture, QStringLiteral("Invalid picture")).At(path));
    return {};
  }
  return image.scaled(105, 124, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The portrait file of a folder: whether one is there, and its picture
// (none when it could not be read, which has been said).
struct FolderPortrait {
  bool present = false;
  QImage image;
};
FolderPortrait FromFolder(const QString& folder, const QString& fileName, PortraitReports& reports) {
  if (fileName.isEmpty()) return {};
  const QString file = FindEntry(folder, fileName, QDir::Files);
  if (file.isEmpty()) return {};
  return {true, LoadPortraitFile(file, reports)};
}

QByteArray Sentence(const char* text) { return QByteArray(text); }

}  // namespace

const std::vector<PortraitRow>& PortraitTable() {
  static const std::vector<PortraitRow> rows = ReadPortraitTable();
  return rows;
}

QString SchemeWord(int16_t scheme) {
  if (scheme == 2) return QStringLiteral("blue");
  if (scheme == 3) return QStringLiteral("green");
  return QStringLiteral("sepia");
}

int PortraitId(const PortraitRow& row, int16_t scheme) {
  if (scheme == 2) return row.blue;
  if (scheme == 3) return row.green;
  return row.sepia;
}

QImage LookUpPortrait(const QString& name, int16_t scheme, PortraitReports& reports) {
  for (const PortraitRow& row : PortraitTable())
    if (row.fullName == name) return PortraitPicture(PortraitId(row, scheme));
  // A name that would lead out of the image folders has no file there.
  QString fileName;
  if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')))
    fileName = QString(name).remove(QLatin1Char(' ')) + QStringLiteral(".bmp");
  const QString word = SchemeWord(scheme);
  const QString schemeFolder = FindEntry(SimFolder, kNeutralFolder + word, QDir::Dirs);
  if (!schemeFolder.isEmpty()) {
    EnsureReadme(schemeFolder, word, reports);
    // A file there is the answer, also one that cannot be read.
    if (const FolderPortrait found = FromFolder(schemeFolder, fileName, reports); found.present) return found.image;
  } else if (!MakeImageFolder(kNeutralFolder + word, word, reports)) {
    return {};
  }
  const QString neutral = FindEntry(SimFolder, kNeutralFolder, QDir::Dirs);
  if (!neutral.isEmpty()) {
    EnsureReadme(neutral, QStringLiteral("all"), reports);
    return FromFolder(neutral, fileName, reports).image;
  }
  MakeImageFolder(kNeutralFolder, QStringLiteral("all"), reports);
  return {};
}

QByteArray DriverImageReadme(const QString& key) {
  const bool all = key == QLatin1String("all");
  if (!all && key != QLatin1String("blue") && key != QLatin1String("green") && key != QLatin1String("sepia")) return {};
  const QByteArray a =
      all ? Sentence("This folder is for you to store any driver images for imported drivers.  ")
          : "This folder is for you to store any " + key.toLatin1() + "-coloured driver images for imported drivers.  ";
  const QByteArray b = Sentence(
      "When an imported driver is selected in Tavrin, the program will first look for an image in the blue, green or "
      "sepia folders (Tavrin chooses a colour at random when the program starts) and if an image is found for the "
      "driver it will be displayed.  ");
  const QByteArray where = all ? "this folder" : "the veskdriverimages folder";
  const QByteArray c =
      "If an image is not found in one of the coloured image driver folders, then Tavrin will look for "
      "an image in " +
      where + ", and if an image exists " + (all ? "here" : "there") + " it will be displayed by the program.  ";
  const QByteArray d =
      "In this way, you can choose whether you wish to store images for imported drivers at all (and "
      "for which ones), and you can choose whether to have a single image in " +
      where +
      ", or to have separate images in the coloured image driver folders (to match the currently "
      "selected colour in use by Tavrin).  ";
  const QByteArray e = Sentence("All images must be bitmaps.");
  const QByteArray f = Sentence(
      "All images should be 105 pixels wide by 124 pixels high; if for some reason this is not possible, then at the "
      "very least, the aspect ratio should be .846.");
  const defaults::InventedPerson* example = defaults::FindInventedPerson("pool-21");
  const QString exampleName = example ? Text(example->first_name) + QLatin1Char(' ') + Text(example->last_name)
                                      : QStringLiteral("Duncan Kelbie");
  const QByteArray g =
      "An image will only be displayed if it is named with the first name of the driver followed by "
      "the last name of the driver with no space in between, for example the image for " +
      exampleName.toLatin1() + " must be named " + QString(exampleName).remove(QLatin1Char(' ')).toLower().toLatin1() +
      ".bmp (the name is not case-sensitive).";
  const QByteArray crlf = "\r\n";
  return a + b + c + d + crlf + crlf + e + crlf + crlf + f + crlf + crlf + g + crlf;
}

void WriteDriverImageReadme(const QString& key) {
  try {
    WriteReadmeIn(SimPath(key == QLatin1String("all") ? kNeutralFolder : kNeutralFolder + key), key);
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin::profiles
