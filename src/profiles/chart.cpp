// The driver comparison chart on the Comparison Graphs page: one property of
// the 19 drivers of the driver working copy as 19 bars.
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "platform/datatable.h"
#include "platform/vb.h"
#include "profiles/profiles.h"

namespace tavrin::profiles {

namespace vb = platform::vb;

namespace {

// SetChartCaptionMode compares the label of chk(0) with this text to tell plain values from
// percentages, so the label and the test must share one constant.
const QString kShowValues = QStringLiteral("Show Values");

std::vector<ChartProperty> ReadChartProperties() {
  using platform::datatable::Type;
  static constexpr platform::datatable::Column kColumns[] = {{"kind", Type::Text},   {"caption", Type::Text},
                                                             {"key", Type::Text},    {"scale", Type::Int},
                                                             {"minimum", Type::Int}, {"maximum", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/profiles/chartproperties.tsv"), kColumns);
  std::vector<ChartProperty> rows;
  for (const auto& r : table) {
    const QString& kind = r.text("kind");
    // A word other than these two stops the read with the table's file and line, since the row
    // built below would otherwise take it for a mechanical property.
    if (kind != QLatin1String("Char") && kind != QLatin1String("Mech"))
      throw platform::datatable::BadTable(
          QStringLiteral("%1:%2:kind: Char or Mech").arg(table.file).arg(r.line()).toStdString());
    rows.push_back({kind == QLatin1String("Char"), r.text("caption"), r.text("key"), r.integer("scale"),
                    r.integer("minimum"), r.integer("maximum")});
  }
  return rows;
}

// The text begins with a number as the run time's Val reads one.
bool HasLeadingNumber(const QString& text) {
  qsizetype i = 0;
  const auto blank = [&](qsizetype k) {
    return k < text.size() &&
           (text[k] == QLatin1Char(' ') || text[k] == QLatin1Char('\t') || text[k] == QLatin1Char('\n'));
  };
  const auto digit = [&](qsizetype k) { return k < text.size() && text[k].isDigit() && text[k].unicode() < 128; };
  while (blank(i)) ++i;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  while (blank(i)) ++i;
  // One point may stand before the first digit: "- .5" passes, while "-", "." and "abc" fail
  // because no digit follows.
  if (i < text.size() && text[i] == QLatin1Char('.')) ++i;
  return digit(i);
}

// The property the chart shows: its caption in cbo(3) for the kind chosen.
// A character caption outside the table gives none; a mechanical caption
// always gives a key, as the list's text does.
std::optional<ChartProperty> ChosenProperty(const QString& caption, bool character) {
  if (const ChartProperty* p = FindChartProperty(caption); p && p->character == character) return *p;
  if (character) return std::nullopt;
  // The caption "Oil Leak" would give the key chance_oil_leak, with scale 1 and the range 0 to
  // 100. A caption that the lookup finds as a character property also ends here when the
  // mechanical kind is chosen.
  return ChartProperty{
      false, caption, QStringLiteral("chance_") + caption.toLower().replace(QLatin1Char(' '), QLatin1Char('_')),
      1,     0,       100};
}

void ChartPass(MainWindowState& w) {
  const bool character = w.opt(0)->isChecked();
  w.chk(0)->setText(character ? kShowValues : QStringLiteral("Show Percentages"));
  const auto property = ChosenProperty(w.cbo(3)->currentText(), character);
  try {
    if (property) {
      if (character) SetScreenPointer(ScreenPointer::Hourglass);
      for (int i = 0; i < kBars; ++i) {
        BarControl* bar = w.pgb(i);
        // This order keeps the value inside the range at each step when the minimum is 0 or more.
        // For a range of 20 to 80 the bar first drops to 0, then takes the maximum 80, then the
        // value 20, and only then the minimum 20.
        bar->setMinimum(0);
        bar->setValue(0);
        bar->setMaximum(property->maximum);
        bar->setValue(property->minimum);
        bar->setMinimum(property->minimum);
        const QString text = GetIniValue(QStringLiteral("driver_%1").arg(i + 1), property->key, DriverWorkingCopy);
        const ChartValue v = ChartValueOf(*property, text);
        bar->setValue(v.bar);
        w.profiles.ChartValueTexts[size_t(i)] = v.caption;
      }
    }
    // The captions come after the loop because they use the texts it stores, and the chk(0) label
    // set above. With no property chosen they are rebuilt from the texts already there.
    SetChartCaptionMode(w);
  } catch (const vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  SetScreenPointer(ScreenPointer::Default);
}

// Runs `body` for every bar; the common error report ends it.
template <class F>
void ForEveryBar(MainWindowState& w, F body) {
  try {
    for (int i = 0; i < kBars; ++i) body(i, w.pgb(i), w.drivers.DriverNames.value(i));
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace

const std::vector<ChartProperty>& ChartProperties() {
  // The table is read at the first call and then kept, so the pointers FindChartProperty returns
  // stay valid. A read that throws leaves it unset, and the next call reads again.
  static const std::vector<ChartProperty> rows = ReadChartProperties();
  return rows;
}

const ChartProperty* FindChartProperty(const QString& caption) {
  for (const ChartProperty& p : ChartProperties())
    if (p.caption == caption) return &p;
  return nullptr;
}

ChartValue ChartValueOf(const ChartProperty& p, const QString& text) {
  const double scaled = std::nearbyint(vb::Val(text) * p.scale);  // halves to even
  // Val gives 0 for text without a number, so such text is caught here and shows the minimum
  // instead, as does a result that overflows.
  if (!HasLeadingNumber(text) || !std::isfinite(scaled)) return {p.minimum, QString::number(p.minimum)};
  // Only the bar is clamped: at scale 1 and a range of 0 to 100, "130" gives a full bar and the
  // caption 130. Clamping as a double also keeps the conversion to int in range.
  const int bar = int(std::clamp(scaled, double(p.minimum), double(p.maximum)));
  // Adding 0.0 turns a negative zero into plain zero, so "-0.3" at scale 1 reads 0 and not -0.
  return {bar, QString::number(scaled + 0.0, 'f', 0)};
}

void FillChartPropertyList(MainWindowState& w) {
  try {
    const bool character = w.opt(0)->isChecked();
    QStringList captions;
    for (const ChartProperty& p : ChartProperties())
      if (p.character == character) captions << p.caption;
    // The list keeps its entries sorted without regard to letter case.
    std::stable_sort(captions.begin(), captions.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    AddItemsQuietly(w.cbo(3), captions, true);
    w.cbo(3)->setCurrentIndex(0);  // the choice shows the chart
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

void ShowComparisonChart(MainWindowState& w) {
  auto& s = w.profiles;
  // A call that comes in during a pass only leaves a mark, and the outer call then runs one more
  // pass, however many such calls came.
  if (s.ChartRunning) {
    s.ChartAgain = true;
    return;
  }
  s.ChartRunning = true;
  do {
    // Cleared before the pass, so that a request made during it survives to the loop's test.
    s.ChartAgain = false;
    ChartPass(w);
  } while (s.ChartAgain);
  s.ChartRunning = false;
}

void SetChartCaptionMode(MainWindowState& w) {
  const bool withValues = w.chk(0)->isChecked();
  const QString suffix = w.chk(0)->text() == kShowValues ? QString() : QStringLiteral("%");
  ForEveryBar(w, [&](int i, BarControl* bar, const QString& name) {
    if (!withValues) return bar->setCaption(name);
    QString value = w.profiles.ChartValueTexts[size_t(i)];
    // The text is empty until a pass has stored one; the bar's own value then stands in.
    if (value.isEmpty()) value = QString::number(bar->value());
    bar->setCaption(name + QLatin1Char(' ') + value + suffix);
  });
}

void ToggleChartImages(MainWindowState& w) {
  const bool pictures = w.chk(1)->isChecked();
  ForEveryBar(w, [&](int i, BarControl* bar, const QString& name) {
    bar->setCaption(name);
    if (pictures) bar->setPicture(BarPicture(i));
    bar->setPictureShown(pictures);
  });
}

QPixmap BarPicture(int slot) {
  static std::array<QPixmap, kBars> cache;
  if (slot < 0 || slot >= kBars) throw vb::Error(326);  // no such resource
  QPixmap& picture = cache[size_t(slot)];
  if (picture.isNull()) {
    QImage image(30, 262, QImage::Format_RGB32);
    // The slots spread over the colour circle by whole-number division: of 19, slot 1 gets hue 18
    // and slot 18 gets hue 341.
    const QColor hue = QColor::fromHsv(slot * 360 / kBars, 200, 235);
    const QColor top = hue.lighter(160), bottom = hue.darker(170);
    // A vertical gradient, row by row: one painted with a gradient brush
    // would keep its colour table in the painter's cache for the whole run.
    for (int y = 0; y < image.height(); ++y) {
      const double t = (y + 0.5) / image.height();
      const auto mix = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
      const QRgb row = qRgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
      std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), row);
    }
    picture = QPixmap::fromImage(std::move(image));
  }
  return picture;
}

}  // namespace tavrin::profiles
