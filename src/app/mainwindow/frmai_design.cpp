// The main window's design: its twenty tab controls with the frames their
// tabs show, read from two data tables and built in rounds.
#include "mainwindow/frmai_design.h"

#include <QEvent>
#include <QGridLayout>
#include <QMargins>
#include <QTabWidget>
#include <map>
#include <set>

#include "app/twips.h"
#include "app/windowdesign.h"
#include "mainwindow/frmai.h"
#include "platform/datatable.h"

namespace tavrin {

namespace {

using platform::datatable::Column;
using platform::datatable::Type;

// The true on onFrame goes with the empty cell that ReadTabControls tests for: such a control lies
// on the window itself and gets -1.
constexpr Column kControlColumns[] = {
    {"tabControl", Type::Int}, {"onFrame", Type::Int, true}, {"designedTab", Type::Int},  {"marginLeft", Type::Int},
    {"marginTop", Type::Int},  {"marginRight", Type::Int},   {"marginBottom", Type::Int},
};
// One row per frame, not per tab: a tab with several frames repeats its number and caption on
// consecutive rows.
constexpr Column kPageColumns[] = {
    {"tabControl", Type::Int}, {"tab", Type::Int},     {"caption", Type::Text},
    {"frame", Type::Int},      {"hidden", Type::Flag},
};

// Keeps a tab control over the whole of its frame less the margins. Not a
// layout: a layout would add the frame's own style margins at every level.
class FillFrame : public QObject {
 public:
  // The frame is this object's QObject parent and deletes it, so nobody else keeps a pointer. Fill
  // runs once here because the frame may not be resized again before it is shown.
  FillFrame(QWidget* frame, QWidget* tabs, QMargins margins)
      : QObject(frame), frame_(frame), tabs_(tabs), margins_(margins) {
    frame->installEventFilter(this);
    Fill();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning false lets the frame still handle its own resize.
    if (e->type() == QEvent::Resize) Fill();
    return false;
  }

 private:
  void Fill() { tabs_->setGeometry(frame_->rect().marginsRemoved(margins_)); }
  QWidget* frame_;
  QWidget* tabs_;
  QMargins margins_;
};

[[noreturn]] void Refuse(const platform::datatable::Table& t, const platform::datatable::Row& r, const QString& why) {
  throw DesignError(QStringLiteral("%1:%2: %3").arg(t.file).arg(r.line()).arg(why).toStdString());
}

}  // namespace

std::vector<TabControlDesign> ReadTabControls() {
  namespace dt = platform::datatable;
  const dt::Table controls = dt::Read(QStringLiteral(":/data/mainwindow/tabcontrols.tsv"), kControlColumns);
  const dt::Table pages = dt::Read(QStringLiteral(":/data/mainwindow/tabpages.tsv"), kPageColumns);
  std::vector<TabControlDesign> result;
  // Maps a control's number to its position in result, since page rows name the number and table
  // order need not follow it.
  std::map<int, size_t> byIndex;
  for (const auto& r : controls) {
    TabControlDesign t;
    t.index = r.integer("tabControl");
    t.onFrame = r.empty("onFrame") ? -1 : r.integer("onFrame");
    t.designedTab = r.integer("designedTab");
    t.marginLeft = r.integer("marginLeft");
    t.marginTop = r.integer("marginTop");
    t.marginRight = r.integer("marginRight");
    t.marginBottom = r.integer("marginBottom");
    // result.size() is taken before the push_back below, so it is the position this control is
    // about to get.
    if (!byIndex.emplace(t.index, result.size()).second)
      Refuse(controls, r, QStringLiteral("tab control listed twice"));
    result.push_back(t);
  }
  std::set<int> frames;
  for (const auto& r : pages) {
    auto it = byIndex.find(r.integer("tabControl"));
    if (it == byIndex.end()) Refuse(pages, r, QStringLiteral("no such tab control"));
    auto& tabs = result[it->second].tabs;
    const int tab = r.integer("tab");
    // The tab number must either open the next tab or repeat the last one. With tabs 0 and 1 read,
    // a row for tab 2 opens a third, tab 1 with the same caption adds a frame to it, and tab 0 or
    // 3 is refused.
    if (tab == int(tabs.size()))
      tabs.push_back({r.text("caption"), {}});
    else if (tab != int(tabs.size()) - 1 || tabs.back().caption != r.text("caption"))
      Refuse(pages, r, QStringLiteral("tab out of order or caption differs"));
    if (!frames.insert(r.integer("frame")).second) Refuse(pages, r, QStringLiteral("frame shown by two tabs"));
    tabs.back().frames.emplace_back(r.integer("frame"), r.flag("hidden"));
  }
  // Runs after all page rows, because a control may lie on a frame whose row comes late. Each
  // control row pushed exactly one entry, so controls[i] and result[i] belong together.
  for (int i = 0; i < controls.size(); ++i) {
    const TabControlDesign& t = result[size_t(i)];
    if (t.onFrame != -1 && !frames.count(t.onFrame))
      Refuse(controls, controls[i], QStringLiteral("on a frame no tab shows"));
    // This also refuses a control without tabs, as 0 >= 0 holds.
    if (t.designedTab < 0 || t.designedTab >= int(t.tabs.size()))
      Refuse(controls, controls[i], QStringLiteral("designed tab out of range"));
  }
  return result;
}

void frmAI::BuildDesign() {
  twips::SetSize(this, kDesignWidth, kDesignHeight);

  // Tab controls: each one lies on a frame that an earlier one's tab made,
  // so the table is built in rounds until every control stands.
  static const std::vector<TabControlDesign> table = ReadTabControls();  // compiled in: read once
  std::vector<const TabControlDesign*> pending;
  for (const auto& t : table) pending.push_back(&t);
  // A control whose frame does not stand yet is skipped and tried again next round; one that is
  // built leaves pending, and erase hands back the next entry.
  while (!pending.empty()) {
    const size_t before = pending.size();
    for (auto it = pending.begin(); it != pending.end();) {
      const TabControlDesign& t = **it;
      QWidget* parent = this;
      if (t.onFrame != -1) {
        parent = fra.Find(t.onFrame);
        if (!parent) {
          ++it;
          continue;
        }
      }
      auto* tabs = new QTabWidget(parent);
      tabs->setObjectName(QStringLiteral("tabDrivers(%1)").arg(t.index));
      tabs->setUsesScrollButtons(true);
      tabs->setDocumentMode(false);
      if (t.onFrame == -1) {
        twips::Move(tabs, 0, 0, kDesignWidth, kDesignHeight);
      } else {
        new FillFrame(parent, tabs,
                      QMargins(twips::ToPixels(t.marginLeft), twips::ToPixels(t.marginTop),
                               twips::ToPixels(t.marginRight), twips::ToPixels(t.marginBottom)));
      }
      for (const TabPageDesign& page : t.tabs) {
        auto* w = new QWidget;
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        // The frames of one tab share a single grid cell and so lie on top of each other; the
        // hidden flag decides which ones start out of sight.
        for (const auto& [index, hidden] : page.frames) {
          auto* frame = new QGroupBox(w);
          frame->setObjectName(QStringLiteral("fra(%1)").arg(index));
          frame->setFlat(true);
          grid->addWidget(frame, 0, 0);
          if (hidden) frame->hide();
          // Registering the frame at once lets controls later in this same round find it as their
          // parent.
          fra.Set(index, frame);
        }
        tabs->addTab(w, page.caption);
      }
      tabs->setCurrentIndex(t.designedTab);
      tabDrivers.Set(t.index, tabs);
      it = pending.erase(it);
    }
    // A round that builds nothing would repeat forever. Two controls lying on each other's frames
    // pass the checks of ReadTabControls and are caught only here.
    if (pending.size() == before) throw DesignError("tab control on a frame no tab shows");
  }
}

}  // namespace tavrin
