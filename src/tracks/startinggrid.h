#pragma once
// The starting grid as a small layout: formation, polesitter side and four
// distances. GenerateGrid turns a layout into the twenty grid places,
// ReadGridLayout reads places back into a layout and PreviewPlaces lays the
// front two rows out as car pictures. None of them touches a file or a widget.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tavrin::tracks {

inline constexpr int kGridPlaces = 20;
using GridTexts = std::array<QString, kGridPlaces>;

// The formation list's texts, in the order FillFormationList adds them.
const QStringList& GridFormations();

// The layout as the page holds it: distances in slider positions
// (hundredths of a metre).
struct GridLayout {
  QString formation;  // " 4 x 3" ...; empty when none is chosen
  bool left = false;  // polesitter side: Left gives it a positive dlat
  int polesitter = 0, width = 300, rows = 500, evenOffset = 150;
};

// The twenty places ("3914.46 -1.5") for the layout with the front row at
// frontDlong, or nullopt with *refusal saying why nothing may be written (no
// formation, a row behind the start/finish line).
std::optional<GridTexts> GenerateGrid(const GridLayout& layout, float frontDlong, QString* refusal);

// Whether a number read from a grid place converts to single precision
// (beyond it the conversion overflows).
bool FitsSingle(double v);

// The dlong of a grid place's text: its leading number ("Not " reads 0).
float PlaceDlong(const QString& place);

// One distance read back: the value shown ("#.00") and whether it had to be
// brought into its slider's range (its message is then shown).
struct GridDistance {
  double value = 0;
  bool adjusted = false;
  int position() const;  // the value shown times 100
};

struct GridReading {
  QString formation;  // " X x Y"; may be a text the list does not hold
  bool left = false;
  GridDistance polesitter, rows, evenOffset;
  std::optional<GridDistance> width;  // none when the front row holds one car
};

enum class GridField { Polesitter, Width, Rows, EvenOffset };
// "The value for this track for the ... cannot be assigned to the scrollbar ..."
QString GridRangeMessage(GridField f);

// Reads the places back. A missing or unreadable stall_0, stall_1 or first
// place of the second row, or one beyond single precision, gives nullopt.
std::optional<GridReading> ReadGridLayout(const GridTexts& places);

// The preview: car images img(3) to img(9) in a frame 4590 x 3780 twips,
// positions in exact twips.
struct PreviewCar {
  int image = 0;  // img(image)
  double left = 0, top = 0;
};
struct PreviewInput {
  QString formation;
  bool left = false;
  double polesitter = 0, width = 0, rows = 0, evenOffset = 0;  // metres, as the labels show them
  int carWidth = 620, carHeight = 340;
};
std::vector<PreviewCar> PreviewPlaces(const PreviewInput& in);

}  // namespace tavrin::tracks
