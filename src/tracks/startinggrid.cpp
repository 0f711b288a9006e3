/*
 * Converts between a layout of a few distances and twenty "dlong dlat" texts, and works out where
 * the preview's cars stand. Generating spreads the cars of each row sideways from the polesitter
 * and sets the rows back from the front one; reading finds the first two rows by comparing dlong
 * texts and measures the distances between their leading cars. Distances read are limited to fixed
 * ranges and marked when that changed them. The functions share no changing state, so they can be
 * called in any order.
 */
#include "tracks/startinggrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vb.h"

namespace tavrin::tracks {

namespace vb = platform::vb;

namespace {

// Cars per row, front row first, until the twenty places are given out.
std::vector<int> RowSizes(int odd, int even) {
  // For 4 and 3 this gives 4, 3, 4, 3, 4, 2: the last row is cut so that the sum is exactly
  // twenty. Both counts must be above zero, or the loop could fail to end.
  std::vector<int> rows;
  int placed = 0;
  for (int k = 0; placed < kGridPlaces; ++k) {
    const int n = std::min(k % 2 == 0 ? odd : even, kGridPlaces - placed);
    rows.push_back(n);
    placed += n;
  }
  return rows;
}

// Rounds to two decimal places, halves to the even digit.
float Round2(float v) { return float(std::nearbyint(double(v) * 100.0) / 100.0); }

struct Place {
  QString dlongText;  // up to and including the first blank
  float dlong = 0;
  float dlat = 0;
};

// "3914.46 -1.5" gives the text "3914.46 " and the numbers 3914.46 and -1.5. Without a blank the
// whole text is taken as dlat and dlong stays 0. An unreadable dlat rejects the place, whereas
// dlong is read leniently by Val.
std::optional<Place> Split(const QString& value) {
  Place p;
  const qsizetype blank = value.indexOf(QLatin1Char(' '));
  const QString rest = blank < 0 ? value : value.mid(blank + 1);
  if (blank >= 0) p.dlongText = value.left(blank + 1);
  const double dlong = vb::Val(p.dlongText);
  const auto dlat = vb::ParseNumber(vb::Trim(rest));
  // Beyond single precision a place would be shown and saved back as infinite.
  if (!dlat || !FitsSingle(dlong) || !FitsSingle(*dlat)) return std::nullopt;
  p.dlong = float(dlong);
  p.dlat = float(*dlat);
  return p;
}

GridDistance Clamped(float value, float low, float high) {
  if (value > high) return {high, true};
  if (value < low) return {low, true};
  return {value, false};
}

}  // namespace

bool FitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()); }

const QStringList& GridFormations() {
  static const QStringList texts = {QStringLiteral(" 4 x 3"), QStringLiteral(" 3 x 2"), QStringLiteral(" 2 x 2"),
                                    QStringLiteral(" 1 x 1")};
  return texts;
}

float PlaceDlong(const QString& place) {
  const qsizetype blank = place.indexOf(QLatin1Char(' '));
  return blank < 0 ? 0.0f : float(vb::Val(place.left(blank + 1)));
}

std::optional<GridTexts> GenerateGrid(const GridLayout& layout, float frontDlong, QString* refusal) {
  const qsizetype formation = GridFormations().indexOf(layout.formation);
  if (formation < 0) {
    if (refusal)
      *refusal = QStringLiteral("Please choose a formation before saving the starting grid. Nothing was saved.");
    return std::nullopt;
  }
  const QString& f = GridFormations()[formation];
  // The counts are picked by character position, so every formation text needs its leading blank
  // and single-digit counts.
  const std::vector<int> rows = RowSizes(f.mid(1, 1).toInt(), f.right(1).toInt());

  // Each metre value is a single, each step rounded to single once.
  const float s = layout.left ? 1.0f : -1.0f;
  const float W = float(layout.width * 0.01), R = float(layout.rows * 0.01), E = float(layout.evenOffset * 0.01);
  const float P = float((layout.left ? layout.polesitter : -layout.polesitter) * 0.01);
  // Sized for the widest formation, four cars in front and three behind; a wider one would index
  // past the end below.
  std::array<float, 4> odd{};
  std::array<float, 3> even{};
  odd[0] = P;
  // With Left, polesitter 600, width 300 and even offset 150, the odd rows stand at 6, 3, 0, -3
  // and the even rows at 4.5, 1.5, -1.5. Right mirrors these values.
  for (size_t i = 1; i < odd.size(); ++i) odd[i] = odd[i - 1] - s * W;
  even[0] = odd[0] - s * E;
  for (size_t i = 1; i < even.size(); ++i) even[i] = even[i - 1] - s * W;

  GridTexts out;
  int key = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    // Measured from the front row each time, so rounding does not build up from row to row. With
    // the front at 20 m and 5 m between rows, the fifth row at 0 is accepted and a sixth at -5 is
    // refused.
    const float dlong = float(double(frontDlong) - double(k) * double(R));
    if (dlong < 0) {
      if (refusal)
        *refusal = QStringLiteral(
                       "Row %1 of this starting grid would lie behind the start/finish line (at %2 m). "
                       "Choose a shorter distance between rows. Nothing was saved.")
                       .arg(k + 1)
                       .arg(vb::CStrSingle(dlong));
      return std::nullopt;
    }
    for (int j = 0; j < rows[k]; ++j) {
      const float dlat = k % 2 == 0 ? odd[size_t(j)] : even[size_t(j)];
      out[size_t(key++)] = vb::CStrSingle(dlong) + QLatin1Char(' ') + vb::CStrSingle(dlat);
    }
  }
  return out;
}

int GridDistance::position() const {
  // Goes through the shown text so that slider and label agree. Rounding matters: 4.35 times 100
  // falls just below 435 in binary and would be cut to 434.
  return int(std::lround(vb::Val(vb::Format(value, QStringLiteral("#.00"))) * 100.0));
}

QString GridRangeMessage(GridField f) {
  // Indexed by GridField, so the order must follow that enum.
  static const char* const names[] = {"Polesitter Distance from Centerline", "Width Between Cars",
                                      "Distance Between Rows", "Even Row Offset"};
  return QStringLiteral("The value for this track for the ") + QString::fromLatin1(names[int(f)]) +
         QStringLiteral(" cannot be assigned to the scrollbar since it is beyond the range of the scrollbar.");
}

std::optional<GridReading> ReadGridLayout(const GridTexts& places) {
  const auto p0 = Split(places[0]);
  const auto p1 = Split(places[1]);
  if (!p0 || !p1) return std::nullopt;

  // The first row runs up to the first place with another dlong text, the second likewise.
  int X = 0, K = 0;
  // Rows are told apart by text, not by number, so "100 " and "100.0 " count as different rows.
  // For a 4 x 3 grid X and K become 4 and Y below becomes 7, which gives " 4 x 3".
  for (int i = 1; i < kGridPlaces && !X; ++i)
    if (places[size_t(i)].left(places[size_t(i)].indexOf(QLatin1Char(' ')) + 1) != p0->dlongText) X = K = i;
  // If all places share one dlong text, K is still 0 and the first place is compared with itself:
  // the row distance and even offset come out as 0 and are raised to their minimums, and the
  // formation stays empty.
  const auto pK = Split(places[size_t(K)]);
  if (!pK) return std::nullopt;
  int Y = 0;
  for (int j = K + 1; j < kGridPlaces && !Y && X; ++j)
    if (places[size_t(j)].left(places[size_t(j)].indexOf(QLatin1Char(' ')) + 1) != pK->dlongText) Y = j;

  GridReading r;
  if (X && Y) r.formation = QStringLiteral(" %1 x %2").arg(X).arg(Y - X);
  const float offset = Round2(pK->dlat - p0->dlat);

  float dlat0 = p0->dlat;
  r.polesitter = {std::fabs(dlat0), false};
  if (std::fabs(dlat0) > 13.0f) {
    // The sign is kept because the side is decided from it below. The width is measured from this
    // limited value, the even offset from the one read.
    dlat0 = dlat0 < 0 ? -13.0f : 13.0f;
    r.polesitter = {13.0, true};
  }
  // A front row of one car has no width to measure: stall_1 is already the second row.
  if (X != 1) r.width = Clamped(Round2(std::fabs(dlat0 - p1->dlat)), 3.0f, 6.5f);
  r.rows = Clamped(Round2(p0->dlong - pK->dlong), 5.0f, 11.0f);
  r.evenOffset = Clamped(std::fabs(offset), 1.5f, 6.5f);
  // A polesitter on the centreline is on the side the field does not spread to.
  r.left = dlat0 > 0 || (dlat0 == 0 && p1->dlat < 0);
  return r;
}

std::vector<PreviewCar> PreviewPlaces(const PreviewInput& in) {
  // The first two are twips per metre across and along the track; the middle is half the frame's
  // height.
  constexpr double kAcross = 89, kAlong = 178, kFrontLeft = 801, kMiddle = 1890;
  const double s = in.left ? 1 : -1;
  const double half = in.carWidth / 2.0;
  std::vector<PreviewCar> cars;
  const double top0 = (kMiddle - std::nearbyint(in.carHeight / 2.0)) + s * in.polesitter * kAcross;
  cars.push_back({3, kFrontLeft, top0});
  const QString formation = vb::Trim(in.formation);
  if (formation.isEmpty()) return cars;
  // At most the seven car images: the first digit is the front row, the last the second row.
  const int n = std::clamp(formation.front().digitValue(), 1, 7);
  const int m = std::max(formation.back().digitValue(), 0);
  // Each step adds half a car's width to the scaled distance: 3 m with the default car is 310 +
  // 267 = 577 twips.
  for (int j = 2; j <= n; ++j) cars.push_back({j + 2, kFrontLeft, cars.back().top - s * (half + in.width * kAcross)});
  const double left2 = std::nearbyint(kFrontLeft + half + in.rows * kAlong);
  // Images are numbered on from the front row, so 4 x 3 uses 3 to 6 and then 7 to 9; cars beyond
  // image 9 are left out.
  for (int j = 1; j <= m && n + 2 + j <= 9; ++j) {
    const double top =
        j == 1 ? top0 - s * (half + in.evenOffset * kAcross) : cars.back().top - s * (half + in.width * kAcross);
    cars.push_back({n + 2 + j, left2, top});
  }
  return cars;
}

}  // namespace tavrin::tracks
