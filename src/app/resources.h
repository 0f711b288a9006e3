#pragma once
// The program's resources by number: the string table (resources/strings/
// strings.txt), the pictures (our own artwork: SVG files listed in
// resources/pictures/pictures.tsv, rendered at the sizes the windows expect,
// and the skinned dialogs' bars and tiles, drawn by their code), the
// pointing-hand cursor and the program icon.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <utility>
#include <vector>

namespace tavrin {

// The text of a string resource, blanks kept. An unknown number raises
// run-time error 326.
QString LoadResString(int id);
bool HasResString(int id);
QList<int> ResStringNumbers();  // ascending

// Bitmap resources, at their own size in pixels. An unknown number raises 326.
QPixmap LoadResPicture(int id);
bool HasResPicture(int id);

// The pictures of every start (the banners, the help book, the hand cursor)
// ship drawn (resources/pictures/drawn/): at a pixel ratio of 1 their pixels
// are read rather than drawn from their SVG files. Each picture that ships
// drawn with its drawing's resource path, and an artwork picture drawn from its
// SVG file now, for redrawing them (tools/drawpictures.cpp); the same for the
// hand cursor, whose drawing keeps its alpha.
std::vector<std::pair<int, QString>> ShippedDrawings();
QImage DrawResPicture(int id, qreal ratio);
QString HandCursorDrawing();
QImage DrawHandCursor();

// Cursor resource 101 (pointing hand, hot spot at the fingertip) and icon 101.
QCursor LoadResCursor(int id);
QIcon LoadResIcon(int id);

// Numbers of the resources used by the dialogs.
namespace res {
inline constexpr int AppTitleString = 107;
inline constexpr int SplashBanner = 146;   // 363 x 107
inline constexpr int SplashUpright = 147;  // 228 x 352
inline constexpr int GreyBar = 151;        // 63 x 15, accept while nothing is chosen
inline constexpr int GreenBar = 152;       // 63 x 15, OK, Yes, active accept
inline constexpr int RedBar = 153;         // 63 x 15, No, cancel
inline constexpr int GraniteTile = 154;    // 30 x 27
inline constexpr int SmoothTile = 155;     // 30 x 27
inline constexpr int HelpBook = 240;       // 32 x 31, shaped
inline constexpr int HelpTip = 193;        // the help buttons' tooltip
inline constexpr int AboutPicture = 241;   // 100 x 61
inline constexpr int HandCursor = 101;
inline constexpr int ProgramIcon = 101;
}  // namespace res

}  // namespace tavrin
