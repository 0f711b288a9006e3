// The main window's design: its twenty tab controls with the frames their
// tabs show, and the controls placed so far, as tables read by one builder.
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "mainwindow/frmai.h"
#include "app/twips.h"
#include "app/windowdesign.h"

namespace tavrin {

namespace {

constexpr int kNone = -1;
constexpr int kMaxTabs = 6;

struct FrameOnTab {
  int index = kNone;
  bool hidden = false;
};

struct TabPage {
  const char* caption = nullptr;  // "&" marks the access key, "&&" shows one ampersand
  FrameOnTab frames[2];
};

// A tab control fills the frame it lies on, less the margins (twips); the
// first one fills the window.
struct TabControlDesign {
  int index;
  int onFrame;  // kNone: the window
  int designedTab;
  int marginLeft, marginTop, marginRight, marginBottom;
  TabPage tabs[kMaxTabs];
};

constexpr int M = 45;  // the usual margin inside a frame

constexpr TabControlDesign kTabControls[] = {
    {0, kNone, 3, 0, 0, 0, 0,
     {{"&All Drivers", {{0}}},
      {"&Individual Drivers / Properties", {{1}, {21, true}}},
      {"Profiles && Comparisons", {{5}}},
      {"Cars && Tracks", {{73}}}}},
    {1, 0, 0, M, M, M, M,
     {{"Behaviour", {{17}}},
      {"&Scaling", {{18}}},
      {"&Errors / Competence", {{6}}},
      {"&Reference", {{19}}},
      {"Me&chanical", {{2}}},
      {"&Physics", {{20}}}}},
    {2, 2, 1, M, M, M, M,
     {{"Chance / Consumables / Time", {{3}}}, {"Problems && Failures", {{4}}}, {"Consequences", {{26}}}}},
    {3, 1, 0, M, 405, M, M, {{"General", {{8}}}, {"Character / Abilities", {{9}}}, {"Mechanical", {{7}}}}},
    {4, 5, 1, M, M, M, M,
     {{"Programs", {{15}}}, {"Driver Profiles", {{16}}}, {"Comparison Graphs", {{38}}}, {"Comparison Tree(s)", {{72}}}}},
    {5, 20, 0, M, M, M, M, {{"Forces", {{13}}}, {"Engine / Drivetrain", {{23}}}, {"Global Physics", {{29}}}}},
    {6, 18, 0, M, M, M, M, {{"Global Scaling", {{25}}}, {"Parameter Scaling", {{24}}}}},
    {7, 26, 0, M, M, M, M, {{"Suspension", {{27}}}, {"Tires (and Consumption)", {{28}}}}},
    {8, 17, 2, M, M, M, M,
     {{"General", {{32}}}, {"Driving Line", {{33}}}, {"Line Improvement", {{55}}}, {"Pits", {{34}}}}},
    {9, 19, 0, M, M, M, M,
     {{"Random", {{59}}}, {"\"Magic\" Numbers", {{30}}}, {"\"Magic\" Values", {{31}}}}},
    {10, 33, 0, M, M, M, M,
     {{"Straightline", {{35}}}, {"Cornering", {{36}}}, {"Basic Transition", {{37}}}, {"Abrupt Transition", {{39}}}}},
    {11, 39, 0, M, M, M, M,
     {{"Abrupt Transition (Straightline)", {{42}}}, {"Abrupt Transition (Cornering)", {{43}}}}},
    {12, 37, 0, M, M, M, M,
     {{"Basic Transition (Straightline)", {{40}}}, {"Basic Transition (Cornering)", {{41}}}}},
    {13, 34, 0, M, M, M, M, {{"Entering Pits", {{44}}}, {"Approach Pit Stall", {{45}}}, {"Leaving Pits", {{50}}}}},
    {14, 44, 0, M, M, M, M, {{"Straightline", {{47}}}, {"Cornering", {{48}}}}},
    {15, 45, 0, M, M, M, M, {{"Straightline", {{49}}}, {"Cornering", {{53}}}}},
    {16, 50, 0, M, M, M, M, {{"Straightline", {{52}}}, {"Cornering", {{54}}}}},
    {17, 55, 0, M, M, M, M, {{"Straightline", {{57}}}, {"Cornering", {{58}}}}},
    {18, 32, 1, M, M, M, M,
     {{"Driving Style", {{60}}}, {"Driving Style (cont.)", {{61}}}, {"Loss of Control", {{62}}},
      {"Practice && Misc.", {{63}}}}},
    {19, 73, 2, M, M, M, M,
     {{"Tracks", {{74}}}, {"Starting Grid", {{75}}}, {"Cars", {{99}}}, {"Find Add-Ons", {{96}}}}},
};

constexpr int64_t kWhite = 0xFFFFFF;
constexpr int64_t kGrey = 0x808080;
constexpr int64_t kLinkBlue = 0xC00000;  // colour values keep red in the low byte
constexpr int64_t kNavy = 0x800000;
constexpr int64_t kMenuBack = 0x402020;
constexpr int64_t kGold = 0x40C0FF;

using K = ControlKind;
namespace f = flags;

// The controls placed so far, by the frames that hold them. Frames that a tab
// shows are made from the table above; the others are rows here.
constexpr ControlDesign kControls[] = {
    // ---- the main menu page, in front of the pages
    {.kind = K::Frame, .array = "fra", .index = 83, .width = 9375, .height = 5700, .backColor = kMenuBack},
    {.kind = K::Image, .array = "img", .index = 22, .left = 120, .top = 240, .width = 2280, .height = 3520,
     .container = "fra", .containerIndex = 83, .flags = f::Stretch},
    {.kind = K::Image, .array = "img", .index = 21, .left = 2640, .top = 240, .width = 5445, .height = 1605,
     .container = "fra", .containerIndex = 83, .flags = f::Stretch},
    {.kind = K::Label, .array = "lbl", .index = 657, .left = 2640, .top = 1935, .width = 3600, .height = 600,
     .text = "Tavrin2", .container = "fra", .containerIndex = 83, .flags = f::Transparent | f::NoWrap,
     .foreColor = kGold, .fontName = "Verdana", .fontSize = 24},
    {.kind = K::CommandButton, .array = "cmd", .index = 190, .left = 2640, .top = 2700, .width = 2040, .height = 420,
     .text = "File Management", .container = "fra", .containerIndex = 83, .tabIndex = 0},
    {.kind = K::CommandButton, .array = "cmd", .index = 191, .left = 4800, .top = 2700, .width = 2040, .height = 420,
     .text = "Edit AI Values", .container = "fra", .containerIndex = 83, .tabIndex = 1},
    {.kind = K::CommandButton, .array = "cmd", .index = 201, .left = 6960, .top = 2700, .width = 2040, .height = 420,
     .text = "Carset Management", .container = "fra", .containerIndex = 83, .tabIndex = 2},
    {.kind = K::CheckBox, .array = "chk", .index = 25, .left = 2640, .top = 3360, .width = 2880, .height = 285,
     .text = "Internet Logon at StartUp", .container = "fra", .containerIndex = 83, .tabIndex = 3,
     .foreColor = kWhite},
    {.kind = K::CheckBox, .array = "chk", .index = 23, .left = 5640, .top = 3360, .width = 1800, .height = 285,
     .text = "Internet Help", .container = "fra", .containerIndex = 83, .tabIndex = 4, .foreColor = kWhite},
    {.kind = K::PictureBox, .array = "pic", .index = 3, .left = 8520, .top = 3285, .width = 480, .height = 465,
     .container = "fra", .containerIndex = 83, .flags = f::Hidden | f::AutoSize},
    {.kind = K::Label, .array = "lbl", .index = 706, .left = 2640, .top = 3840, .width = 3000, .height = 285,
     .text = "Visit  the  Vesk!  Website", .container = "fra", .containerIndex = 83,
     .flags = f::Transparent | f::NoWrap, .foreColor = kGold},
    {.kind = K::Label, .array = "lbl", .index = 653, .left = 2640, .top = 4440, .width = 6480, .height = 285,
     .text = "Thanks to all those on the Beta Testing Team:", .container = "fra", .containerIndex = 83,
     .flags = f::Transparent | f::NoWrap, .foreColor = kWhite},
    {.kind = K::Label, .array = "lbl", .index = 656, .left = 2640, .top = 4800, .width = 6480, .height = 360,
     .text = "", .container = "fra", .containerIndex = 83, .flags = f::Transparent | f::NoWrap,
     .foreColor = kGold, .fontName = "Verdana", .fontSize = 12},

    // ---- "Programs": the file management frame and the user-files frame in its place
    {.kind = K::Frame, .array = "fra", .index = 64, .left = 60, .top = 60, .width = 8760, .height = 3480,
     .container = "fra", .containerIndex = 15},
    {.kind = K::Frame, .array = "fra", .index = 98, .left = 60, .top = 60, .width = 8760, .height = 3480,
     .container = "fra", .containerIndex = 15, .flags = f::Hidden},
    {.kind = K::TextBox, .array = "txt", .index = 0, .left = 120, .top = 240, .width = 5880, .height = 315,
     .container = "fra", .containerIndex = 64, .tabIndex = 10},
    {.kind = K::CommandButton, .array = "cmd", .index = 167, .left = 6120, .top = 225, .width = 1215, .height = 345,
     .text = "Get File...", .container = "fra", .containerIndex = 64, .tabIndex = 11},
    {.kind = K::CommandButton, .array = "cmd", .index = 169, .left = 7440, .top = 225, .width = 1215, .height = 345,
     .text = "Create File...", .container = "fra", .containerIndex = 64, .tabIndex = 12},
    {.kind = K::CheckBox, .array = "chk", .index = 11, .left = 120, .top = 660, .width = 2400, .height = 285,
     .text = "Overwrite orvo_ai.ini", .container = "fra", .containerIndex = 64, .tabIndex = 13},
    {.kind = K::CheckBox, .array = "chk", .index = 13, .left = 2640, .top = 660, .width = 1800, .height = 285,
     .text = "Set as Standard", .container = "fra", .containerIndex = 64, .tabIndex = 14},
    {.kind = K::CommandButton, .array = "cmd", .index = 176, .left = 6120, .top = 630, .width = 1215, .height = 345,
     .text = "Delete File", .container = "fra", .containerIndex = 64, .tabIndex = 15, .flags = f::Disabled},
    {.kind = K::TextBox, .array = "txt", .index = 1, .left = 120, .top = 1320, .width = 5880, .height = 315,
     .container = "fra", .containerIndex = 64, .tabIndex = 16},
    {.kind = K::CommandButton, .array = "cmd", .index = 168, .left = 6120, .top = 1305, .width = 1215, .height = 345,
     .text = "Get File...", .container = "fra", .containerIndex = 64, .tabIndex = 17},
    {.kind = K::CommandButton, .array = "cmd", .index = 170, .left = 7440, .top = 1305, .width = 1215, .height = 345,
     .text = "Create File...", .container = "fra", .containerIndex = 64, .tabIndex = 18},
    {.kind = K::CheckBox, .array = "chk", .index = 12, .left = 120, .top = 1740, .width = 2400, .height = 285,
     .text = "Overwrite driver.ini", .container = "fra", .containerIndex = 64, .tabIndex = 19},
    {.kind = K::CheckBox, .array = "chk", .index = 14, .left = 2640, .top = 1740, .width = 1800, .height = 285,
     .text = "Set as Standard", .container = "fra", .containerIndex = 64, .tabIndex = 20},
    {.kind = K::CommandButton, .array = "cmd", .index = 175, .left = 6120, .top = 1710, .width = 1215, .height = 345,
     .text = "Delete File", .container = "fra", .containerIndex = 64, .tabIndex = 21, .flags = f::Disabled},
    {.kind = K::Label, .array = "lbl", .index = 707, .left = 120, .top = 2220, .width = 3000, .height = 255,
     .text = "Download More Tavrin ini Files", .container = "fra", .containerIndex = 64, .flags = f::NoWrap,
     .foreColor = kLinkBlue},
    {.kind = K::CheckBox, .array = "chk", .index = 20, .left = 3240, .top = 2205, .width = 2160, .height = 285,
     .text = "Show in New Window", .container = "fra", .containerIndex = 64, .tabIndex = 22},
    {.kind = K::CommandButton, .array = "cmd", .index = 197, .left = 60, .top = 60, .width = 435, .height = 375,
     .container = "fra", .containerIndex = 98},
    {.kind = K::CommandButton, .array = "cmd", .index = 196, .left = 600, .top = 60, .width = 1575, .height = 375,
     .text = "Return to Files", .container = "fra", .containerIndex = 98},

    // ---- the individual driver page, tab "General" (its own controls: src/drivers)
    {.kind = K::CheckBox, .array = "chk", .index = 24, .left = 120, .top = 1980, .width = 1800, .height = 285,
     .text = "Internet Help", .container = "fra", .containerIndex = 8, .tabIndex = 34},
    {.kind = K::PictureBox, .array = "pic", .index = 1, .left = 8280, .top = 1860, .width = 480, .height = 465,
     .container = "fra", .containerIndex = 8, .flags = f::Hidden | f::AutoSize},

    // ---- the Starting Grid page
    {.kind = K::Image, .array = "img", .index = 2, .left = 120, .top = 240, .width = 1440, .height = 960,
     .container = "fra", .containerIndex = 75, .flags = f::Stretch},
    {.kind = K::Image, .array = "img", .index = 10, .left = 120, .top = 1320, .width = 1440, .height = 960,
     .container = "fra", .containerIndex = 75, .flags = f::Stretch},
    {.kind = K::Label, .array = "lbl", .index = 642, .left = 1800, .top = 240, .width = 1200, .height = 255,
     .text = "xxx", .container = "fra", .containerIndex = 75, .flags = f::NoWrap},
    {.kind = K::Label, .array = "lbl", .index = 637, .left = 1800, .top = 600, .width = 1200, .height = 255,
     .text = "xxx", .container = "fra", .containerIndex = 75, .flags = f::NoWrap},
    {.kind = K::Label, .array = "lbl", .index = 636, .left = 1800, .top = 960, .width = 1200, .height = 255,
     .text = "xxx", .container = "fra", .containerIndex = 75, .flags = f::NoWrap},

    // ---- the car manager, page "Cars"
    {.kind = K::Frame, .array = "fra", .index = 94, .width = 8775, .height = 2355, .container = "fra",
     .containerIndex = 99},
    {.kind = K::Frame, .array = "fra", .index = 95, .width = 5320, .height = 2295, .container = "fra",
     .containerIndex = 94},
    {.kind = K::DriveList, .array = "drv", .index = 0, .top = 60, .width = 2055, .height = 315, .container = "fra",
     .containerIndex = 95, .tabIndex = 40},
    {.kind = K::DirList, .array = "dir", .index = 0, .left = 2160, .top = 60, .width = 3135, .height = 990,
     .container = "fra", .containerIndex = 95, .tabIndex = 41},
    {.kind = K::PictureBox, .array = "pic", .index = 6, .left = 3720, .top = 1140, .width = 480, .height = 435,
     .container = "fra", .containerIndex = 95, .flags = f::Hidden | f::AutoSize},
    {.kind = K::PictureBox, .array = "pic", .index = 4, .left = 3720, .top = 1620, .width = 480, .height = 465,
     .container = "fra", .containerIndex = 95, .flags = f::Hidden | f::AutoSize},
    {.kind = K::Label, .array = "lbl", .index = 698, .left = 4400, .top = 1120, .width = 885, .height = 300,
     .text = "Tavrin2", .container = "fra", .containerIndex = 95, .flags = f::Transparent | f::NoWrap,
     .foreColor = kGrey, .fontName = "Arial Narrow", .fontSize = 12},
    {.kind = K::Label, .array = "lbl", .index = 699, .left = 4360, .top = 1080, .width = 885, .height = 300,
     .text = "Tavrin2", .container = "fra", .containerIndex = 95, .flags = f::Transparent | f::NoWrap,
     .foreColor = kWhite, .fontName = "Arial Narrow", .fontSize = 12},
    {.kind = K::MultiLineText, .array = "txt", .index = 11, .left = 5400, .top = 420, .width = 3360, .height = 915,
     .container = "fra", .containerIndex = 94, .tabIndex = 42},
    {.kind = K::ListBox, .array = "lst", .index = 1, .left = 5400, .top = 1450, .width = 3375, .height = 840,
     .container = "fra", .containerIndex = 94, .tabIndex = 43},
    {.kind = K::PictureBox, .array = "pic", .index = 5, .left = 7080, .top = 2460, .width = 480, .height = 465,
     .container = "fra", .containerIndex = 99, .flags = f::Hidden | f::AutoSize},
    {.kind = K::Label, .array = "lbl", .index = 712, .left = 7840, .top = 2520, .width = 885, .height = 300,
     .text = "Tavrin2", .container = "fra", .containerIndex = 99, .flags = f::Transparent | f::NoWrap,
     .foreColor = kGrey, .fontName = "Arial Narrow", .fontSize = 12},
    {.kind = K::Label, .array = "lbl", .index = 713, .left = 7800, .top = 2480, .width = 885, .height = 300,
     .text = "Tavrin2", .container = "fra", .containerIndex = 99, .flags = f::Transparent | f::NoWrap,
     .foreColor = kNavy, .fontName = "Arial Narrow", .fontSize = 12},

    // ---- "Find Add-Ons"
    {.kind = K::CheckBox, .array = "chk", .index = 22, .left = 120, .top = 120, .width = 2160, .height = 285,
     .text = "Show Add-ons Only", .container = "fra", .containerIndex = 96, .tabIndex = 50},
    {.kind = K::ComboBox, .array = "cbo", .index = 23, .left = 2400, .top = 90, .width = 3375, .height = 315,
     .container = "fra", .containerIndex = 96, .tabIndex = 51},
};

int PixelsOf(int twipsValue) { return twips::ToPixels(twipsValue); }

}  // namespace

void frmAI::BuildDesign() {
  twips::SetSize(this, kDesignWidth, kDesignHeight);

  // Tab controls: each one lies on a frame that an earlier one's tab made,
  // so the table is built in rounds until every control stands.
  std::vector<const TabControlDesign*> pending;
  for (const auto& t : kTabControls) pending.push_back(&t);
  while (!pending.empty()) {
    const size_t before = pending.size();
    for (auto it = pending.begin(); it != pending.end();) {
      const TabControlDesign& t = **it;
      QWidget* parent = this;
      if (t.onFrame != kNone) {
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
      if (t.onFrame == kNone) {
        twips::Move(tabs, 0, 0, kDesignWidth, kDesignHeight);
      } else {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(PixelsOf(t.marginLeft), PixelsOf(t.marginTop), PixelsOf(t.marginRight),
                                   PixelsOf(t.marginBottom));
        layout->addWidget(tabs);
      }
      for (const TabPage& page : t.tabs) {
        if (!page.caption) break;
        auto* w = new QWidget;
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const FrameOnTab& fr : page.frames) {
          if (fr.index == kNone) continue;
          auto* frame = new QGroupBox(w);
          frame->setObjectName(QStringLiteral("fra(%1)").arg(fr.index));
          frame->setFlat(true);
          grid->addWidget(frame, 0, 0);
          if (fr.hidden) frame->hide();
          if (fra.Contains(fr.index)) throw DesignError("duplicate frame");
          fra.Set(fr.index, frame);
        }
        tabs->addTab(w, QString::fromUtf8(page.caption));
      }
      tabs->setCurrentIndex(t.designedTab);
      tabDrivers.Set(t.index, tabs);
      it = pending.erase(it);
    }
    if (pending.size() == before) throw DesignError("tab control on a frame no tab shows");
  }

  // The controls, filed into their arrays by name and kind.
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (const ControlDesign& row : kControls) {
    QWidget* parent = this;
    if (row.container) {
      parent = fra.Find(row.containerIndex);
      if (!parent) throw DesignError("container not built");
    }
    QWidget* w = MakeControl(row, parent);
    const QString name = QString::fromUtf8(row.array);
    bool filed = false;
    auto file = [&](auto& array) {
      using T = std::remove_pointer_t<decltype(array.Find(0))>;
      if (array.name() != name || filed) return;
      if (T* t = qobject_cast<T*>(w)) {
        if (array.Contains(row.index)) throw DesignError("duplicate control " + name.toStdString());
        array.Set(row.index, t);
        filed = true;
      }
    };
    file(fra), file(cmd), file(chk), file(opt), file(cbo), file(txt), file(txtMultiLine), file(lbl), file(lst),
        file(hsc), file(drv), file(dir), file(img), file(pic);
    if (!filed) throw DesignError("control " + name.toStdString() + " does not fit an array");
    if (row.tabIndex >= 0) tabOrder.emplace_back(row.tabIndex, w);
  }
  std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
  // The main menu page stands in front of the pages.
  fra(83)->raise();
}

}  // namespace tavrin
