#pragma once
// Driver portraits: the built-in portraits of the default drivers (our own
// drawings, by PortraitTable), the users' bitmaps in the image folders of
// the simulation folder, and those folders' readmes. Nothing here needs a
// window: the lookup gives an image or none, and says what went wrong once.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace tavrin::profiles {

struct PortraitRow {
  int row = 0;
  QString person;    // registry id
  QString fullName;  // first name, one blank, last name (from the registry)
  int sepia = 0, blue = 0, green = 0;
  int helmetColor = 0;  // the person's helmet colour in the built-in driver files
};
// resources/data/profiles/portraits.tsv; a bad file raises BadTable on first use.
const std::vector<PortraitRow>& PortraitTable();

// 1 sepia, 2 blue, 3 green; any other scheme counts as sepia.
QString SchemeWord(int16_t scheme);
int PortraitId(const PortraitRow& row, int16_t scheme);

// A built-in portrait by picture id (105 x 124, drawn once and kept), or a
// null image for an id of no row.
QImage PortraitPicture(int id);
// One row's portrait drawn afresh in its three tints (sepia, blue, green);
// PortraitPicture draws each row once this way and keeps it.
std::array<QImage, 3> DrawPortraitRow(const PortraitRow& row);
// The details window's two buttons ("Close", "Details"), 63 x 15.
QImage DetailsButtonPicture(bool details);

// What one run has said already: each folder that could not be made and each
// file that could not be read is reported once.
// The lists live with the window's state, for the run.
struct PortraitReports {
  QStringList& folders;
  QStringList& files;
};

// The portrait for a name in a scheme: a built-in one for the exact full
// name of a PortraitTable row (no disk touched), else the user's bitmap from
// the scheme's image folder or the neutral one (missing folders are made,
// and each folder looked in gets its readme when it has none), stretched to 105 x 124; a null image for none. A
// name with "/", "\" or ":" has no portrait file. Failures are reported
// through ErrorReport, once per folder or file and run, and give none.
QImage LookUpPortrait(const QString& name, int16_t scheme, PortraitReports& reports);

// Writes the readme of the image folder of `key` ("all", "blue", "green",
// "sepia") into SimFolder's folder of that name, whole; any failure is
// reported with ErrorReport and goes no further.
void WriteDriverImageReadme(const QString& key);
// The readme's bytes for a key; empty for any other key.
QByteArray DriverImageReadme(const QString& key);

}  // namespace tavrin::profiles
