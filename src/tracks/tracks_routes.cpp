// The Track AI page's controls, read from resources/data/tracks/page.tsv, and
// the page's cases in the main window's handlers.
#include <QHash>
#include <QRegularExpression>

#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "platform/datatable.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"
#include "tracks/trackreset.h"
#include "tracks/trackspage.h"
#include "routing/router.h"

namespace tavrin::tracks {

namespace {

namespace dt = platform::datatable;

constexpr int kCarsAndTracksTab = 3;  // of tabDrivers(0)

ControlKind KindOf(const QString& name) {
  static const QHash<QString, ControlKind> kinds = {
      {QStringLiteral("Label"), ControlKind::Label},         {QStringLiteral("CommandButton"), ControlKind::CommandButton},
      {QStringLiteral("Frame"), ControlKind::Frame},         {QStringLiteral("ComboBox"), ControlKind::ComboBox},
      {QStringLiteral("OptionButton"), ControlKind::OptionButton}, {QStringLiteral("HScrollBar"), ControlKind::HScrollBar},
  };
  const auto it = kinds.find(name);
  if (it == kinds.end()) throw DesignError("tracks design: unknown kind " + name.toStdString());
  return *it;
}

unsigned FlagsOf(const QString& text) {
  static const QHash<QString, unsigned> names = {
      {QStringLiteral("Hidden"), flags::Hidden},       {QStringLiteral("Disabled"), flags::Disabled},
      {QStringLiteral("NoWrap"), flags::NoWrap},       {QStringLiteral("AlignRight"), flags::AlignRight},
      {QStringLiteral("AlignCenter"), flags::AlignCenter},
  };
  unsigned out = 0;
  for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    const auto it = names.find(part);
    if (it == names.end()) throw DesignError("tracks design: unknown flag " + part.toStdString());
    out |= *it;
  }
  return out;
}

}  // namespace

void BuildTracksPage(MainWindowState& w) {
  static constexpr dt::Column kColumns[] = {
      {"kind", dt::Type::Text},         {"array", dt::Type::Text, true}, {"index", dt::Type::Int, true},
      {"id", dt::Type::Text, true},     {"container", dt::Type::Text},   {"left", dt::Type::Int},
      {"top", dt::Type::Int},           {"width", dt::Type::Int},        {"height", dt::Type::Int},
      {"text", dt::Type::Text, true},   {"flags", dt::Type::Text, true}, {"min", dt::Type::Int, true},
      {"max", dt::Type::Int, true},
  };
  const dt::Table table = dt::Read(QStringLiteral(":/data/tracks/page.tsv"), kColumns);
  static const QRegularExpression arrayElement(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
  QHash<QString, QWidget*> byId;
  for (const dt::Row& r : table) {
    const QString container = r.text("container");
    QWidget* parent = byId.value(container);
    if (!parent) {
      const auto m = arrayElement.match(container);
      if (m.hasMatch() && m.captured(1) == w.fra.name()) parent = w.fra.Find(m.captured(2).toInt());
    }
    if (!parent) throw DesignError("tracks design: container " + container.toStdString() + " not built");
    const QByteArray array = r.text("array").toUtf8(), text = r.text("text").toUtf8();
    ControlDesign row;
    row.kind = KindOf(r.text("kind"));
    row.array = array.constData();
    row.index = r.empty("index") ? kNoIndex : r.integer("index");
    row.left = r.integer("left");
    row.top = r.integer("top");
    row.width = r.integer("width");
    row.height = r.integer("height");
    row.text = text.constData();
    row.flags = FlagsOf(r.text("flags"));
    QWidget* made = MakeControl(row, parent);
    if (!r.empty("id")) byId.insert(r.text("id"), made);
    if (auto* bar = qobject_cast<QScrollBar*>(made); bar && !r.empty("min")) bar->setRange(r.integer("min"), r.integer("max"));
    if (row.index == kNoIndex) continue;
    const QString name = r.text("array");
    bool filed = false;
    auto file = [&](auto& a) {
      using T = std::remove_pointer_t<decltype(a.Find(0))>;
      if (filed || a.name() != name) return;
      T* t = qobject_cast<T*>(made);
      if (!t) return;
      if (a.Contains(row.index)) throw DesignError("duplicate control " + name.toStdString());
      a.Set(row.index, t);
      filed = true;
    };
    file(w.cmd), file(w.opt), file(w.cbo), file(w.lbl), file(w.hsc);
    if (!filed) throw DesignError("control " + name.toStdString() + " does not fit an array");
  }
  w.tracks.NoTracksNote = qobject_cast<QLabel*>(byId.value(QStringLiteral("noTracksNote")));
  w.opt(kResetCurrent)->setChecked(true);
}

void AddTracksRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  router(w.cbo.name(), Event::Click).On(kTrackList, [s] {
    if (s->tracks.TrackListsLoading || s->GroupLoading.value(grouploading::TrackAI, false)) return;
    LoadTrackAI(*s, WorkingCopyIn(SelectedFolder(s->cbo(kTrackList))));
  });
  auto& change = router(w.hsc.name(), Event::Change);
  auto& scroll = router(w.hsc.name(), Event::Scroll);
  change.OnRange(kFirstSlider, kLastSlider, [s](int i, int) { TrackSliderChanged(*s, i); });
  scroll.OnRange(kFirstSlider, kLastSlider, [s](int i, int) { TrackSliderChanged(*s, i); });
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(kSaveButton, [s] { SaveTrackAI(*s, s->tracks.CurrentTrackFolder); });
  click.On(kResetButton, [s] { ResetTrackDefaultsClicked(*s); });
  auto& option = router(w.opt.name(), Event::Click);
  for (int i : {kResetAll, kResetCurrent}) option.On(i, [s] { SetTrackResetTooltip(*s); });
  // Leaving the tab is shared with the other pages on it: each keeps its own case.
  router(w.tabDrivers.name(), Event::Click).OnShared(0, [s](int, int previous) {
    if (previous == kCarsAndTracksTab) AskSaveTrackAIChanges(*s);
  });
}

}  // namespace tavrin::tracks
