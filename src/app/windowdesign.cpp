/*
 * Turns design tables into live Qt widgets. ParseDesign checks a table and makes one ControlDesign
 * per row, PageDesign keeps the result, and BuildControls walks the rows, lets MakeControl create
 * each widget, files the named ones through the bindings and links the tab stops. Rows must come
 * in building order, because a container is looked up among the controls already filed. What
 * cannot be read or built throws DesignError. ScanDesignPlaces reads names, containers and the
 * hidden flag from the same files without building anything.
 */
#include "app/windowdesign.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "app/barcontrol.h"
#include "app/controls.h"
#include "app/filelists.h"
#include "app/mainwindowstate.h"
#include "app/twips.h"

namespace tavrin {

namespace {

// AlignRight wins when both alignment flags are set, and text is placed at the top in each case.
Qt::Alignment AlignmentOf(unsigned f) {
  if (f & flags::AlignRight) return Qt::AlignRight | Qt::AlignTop;
  if (f & flags::AlignCenter) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

// Changes a copy of the widget's palette and sets it once at the end. The order counts:
// foreground, then background, then the check box and option button exception, which overwrites
// roles the first two have set.
void ApplyColours(QWidget* w, const ControlDesign& row) {
  QPalette pal = w->palette();
  if (row.foreColor != kDefaultColor) {
    // Disabled, a control draws its words in the standard disabled colour, as an uncoloured one does (a drop
    // shadow in the light colour the disabled look is embossed with): its own colour would hide that it takes
    // no input.
    const QColor c = FromColorRef(quint32(row.foreColor));
    // Taken from the application and not from w, whose own palette may have inherited the colours
    // of a coloured frame around it.
    const QPalette standard = QApplication::palette(w);
    // Qt widgets draw their words from different roles: a label from WindowText, a text box from
    // Text, a button from ButtonText. Setting the three lets one foreColor serve them alike.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      pal.setColor(QPalette::Active, role, c);
      pal.setColor(QPalette::Inactive, role, c);
      pal.setColor(QPalette::Disabled, role,
                   standard.color(QPalette::Disabled, row.flags & flags::Shadow ? QPalette::Light : role));
    }
  }
  if (row.backColor != kDefaultColor && !(row.flags & flags::Transparent)) {
    const QColor c = FromColorRef(quint32(row.backColor));
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    // Qt does not fill a child widget's background by default, so a label given a Window colour
    // would still show its parent through.
    w->setAutoFillBackground(true);
  }
  // A check box's or option button's colours are its caption's: the box or
  // circle itself keeps the standard white with a dark mark, which reads on
  // a coloured frame as on a grey one (the frame's colour would make it dark on dark).
  // Each colour group keeps its own, so that disabled the mark greys as its caption does.
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    // Must follow the colour steps above, which also write Base and Text. WindowText and Window
    // are left alone, so the caption keeps the row's colours.
    const QPalette standard = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, role, standard.color(group, role));
  }
  w->setPalette(pal);
}

using platform::datatable::Column;
using platform::datatable::Type;

// The number columns marked true are the ones ParseDesign tests for an empty field before reading;
// the four place and size columns are read directly. Refuse reports a column by its position in
// this list, so "left" is column 4.
constexpr Column kDesignColumns[] = {
    {"kind", Type::Text},
    {"array", Type::Text},
    {"index", Type::Int, true},
    {"left", Type::Int},
    {"top", Type::Int},
    {"width", Type::Int},
    {"height", Type::Int},
    {"text", Type::EscapedText},
    {"container", Type::Text},
    {"containerIndex", Type::Int, true},
    {"tabIndex", Type::Int, true},
    {"flags", Type::Text},
    {"foreColor", Type::Text},
    {"backColor", Type::Text},
    {"fontName", Type::Text},
    {"fontSize", Type::Number, true},
    {"borderWidth", Type::Int, true},
    {"toolTip", Type::EscapedText},
};

// The names a design file uses, in the order of ControlKind and of the flag bits.
constexpr const char* kKindNames[] = {
    "Label",      "CommandButton", "PictureBox", "Image",    "Shape",    "Line",         "Frame",
    "TextBox",    "MultiLineText", "ComboBox",   "ListBox",  "CheckBox", "OptionButton", "HScrollBar",
    "VScrollBar", "DriveList",     "DirList",    "FileList", "TreeView", "VerticalBar",  "Custom"};
// A name's position is its bit: Hidden is 1u << 0, Border 1u << 2, Shadow 1u << 11.
constexpr const char* kFlagNames[] = {"Hidden",     "Disabled",    "Border", "AutoSize", "Stretch", "Transparent",
                                      "AlignRight", "AlignCenter", "NoWrap", "Default",  "PageTab",
                                      "Shadow"};
// These stop the build when a name is added or dropped without its enumerator or bit, provided
// Custom and Shadow stay last. Two names swapped in the middle would still compile, so keep the
// order by hand.
static_assert(std::size(kKindNames) == size_t(ControlKind::Custom) + 1);
static_assert(1u << (std::size(kFlagNames) - 1) == flags::Shadow);

[[noreturn]] void Refuse(const QString& file, int line, const char* column, const QString& why) {
  const auto c = std::find_if(std::begin(kDesignColumns), std::end(kDesignColumns),
                              [&](const Column& k) { return qstrcmp(k.name, column) == 0; });
  throw DesignError(QStringLiteral("%1:%2:%3: %4")
                        .arg(file)
                        .arg(line)
                        .arg(c - std::begin(kDesignColumns) + 1)
                        .arg(why)
                        .toStdString());
}

// An empty field means the default colour. Otherwise the text must be 0x and six hexadecimal
// digits with blue first, so 0x0000FF is 255, pure red. The length test refuses short forms such
// as 0xFF.
int64_t ColourOf(const platform::datatable::Row& r, const char* column, const QString& file) {
  const QString& t = r.text(column);
  if (t.isEmpty()) return kDefaultColor;
  bool ok = t.size() == 8 && t.startsWith(QLatin1String("0x"));
  const int64_t v = ok ? t.mid(2).toLongLong(&ok, 16) : 0;
  if (!ok) Refuse(file, r.line(), column, QStringLiteral("\"%1\" is no colour 0xBBGGRR").arg(t));
  return v;
}

// Gives the name used in messages and object names: "cmd" without an index, "cmd(3)" with index 3.
QString RowName(const ControlDesign& row) {
  const QString name = QString::fromUtf8(row.array);
  return row.index == kNoIndex ? name : QStringLiteral("%1(%2)").arg(name).arg(row.index);
}

// Several bindings may carry the same array name, so a miss in one goes on to the next. The first
// widget found at the index wins; null means nothing is filed there yet.
QWidget* FindFiled(std::span<const ControlBinding> bindings, const QString& array, int index) {
  for (const ControlBinding& b : bindings)
    if (b.array == array)
      if (QWidget* w = b.find(index)) return w;
  return nullptr;
}

}  // namespace

// Returns positions in places, not rectangles. The first sort puts them top to bottom; the loop
// then cuts that order into lines of controls standing roughly side by side and sorts each line
// left to right.
std::vector<size_t> ReadingOrder(std::span<const QRect> places) {
  std::vector<size_t> order(places.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::pair(places[a].top(), places[a].left()) < std::pair(places[b].top(), places[b].left());
  });
  for (auto line = order.begin(); line != order.end();) {
    const QRect& first = places[*line];
    const auto end = std::find_if(line + 1, order.end(), [&](size_t i) {
      // A control stays on the line while its top is at most half the smaller height below the
      // first one's top. With a first box at top 0, height 30, a label at top 10, height 20 joins
      // (10 is not above 20 / 2), and one at top 11 starts a new line. Measuring from the first
      // control, not the previous one, keeps a staircase of small steps from becoming one line.
      return places[i].top() - first.top() > std::min(first.height(), places[i].height()) / 2;
    });
    std::stable_sort(line, end, [&](size_t a, size_t b) { return places[a].left() < places[b].left(); });
    line = end;
  }
  return order;
}

namespace {

// The designed tab stops of one window, kept on the window so that stops built
// by several designs into it make one chain in tabIndex order.
class TabStops : public QObject {
 public:
  // Finds the window's one TabStops by object name or makes it. The cast relies on no other direct
  // child bearing that name. The window is its parent and deletes it.
  static TabStops& Of(QWidget* window) {
    if (QObject* o = window->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly)) return *static_cast<TabStops*>(o);
    return *new TabStops(window);
  }
  // Only records the stop; the focus chain changes when Apply runs.
  void Add(int tabIndex, QWidget* w) { stops_.emplace_back(tabIndex, w); }
  void Apply() {
    // Controls deleted since an earlier design leave null pointers here. They must go first, as
    // the steps below use the widgets without a test.
    std::erase_if(stops_, [](const auto& s) { return s.second.isNull(); });
    std::stable_sort(stops_.begin(), stops_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Stops sharing an index go in reading order of where they stand now, so that moving a control in its
    // design moves its stop with it.
    auto* window = static_cast<QWidget*>(parent());
    // Each run is a stretch of equal indexes: with 1, 2, 2, 5 the runs are 1, then 2 and 2, then
    // 5. Only the order inside a run changes.
    for (auto run = stops_.begin(); run != stops_.end();) {
      const auto end = std::find_if(run, stops_.end(), [&](const auto& s) { return s.first != run->first; });
      std::vector<QRect> places;
      // Stops may sit in different containers, so their positions are compared in window
      // coordinates. mapTo needs the window to be an ancestor of each control.
      for (auto s = run; s != end; ++s) places.emplace_back(s->second->mapTo(window, QPoint()), s->second->size());
      std::vector<std::pair<int, QPointer<QWidget>>> group;
      for (const size_t i : ReadingOrder(places)) group.push_back(run[i]);
      // The sorted run is gathered in group first, because writing straight into stops_ would
      // overwrite entries still to be read.
      std::copy(group.begin(), group.end(), run);
      run = end;
    }
    // Linking neighbours from first to last builds one chain, since each call puts its second
    // widget right after its first. The whole chain is linked again on each Apply, which merges
    // later designs into it.
    for (size_t i = 1; i < stops_.size(); ++i) QWidget::setTabOrder(stops_[i - 1].second, stops_[i].second);
  }

 private:
  explicit TabStops(QWidget* window) : QObject(window) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("designTabStops"); }
  // Tab index and widget. The pointers do not own the controls and turn null when one is deleted.
  std::vector<std::pair<int, QPointer<QWidget>>> stops_;
};

}  // namespace

// ControlDesign holds bare character pointers, so the Design keeps the bytes they point to and
// must outlive any use of its rows. The pointer leads to the byte array's own data, which does not
// move when texts_ grows.
const char* Design::Keep(const QString& text) {
  texts_.push_back(text.toUtf8());
  return texts_.back().constData();
}

std::span<const Column> DesignColumns() { return kDesignColumns; }

// Stops at the first bad value, so a Design that comes back is complete. controls and lines grow
// together: lines[i] is the file line of controls[i], which BuildControls uses in its messages.
Design ParseDesign(const QByteArray& bytes, const QString& file) {
  const platform::datatable::Table table = platform::datatable::Parse(bytes, file, kDesignColumns);
  Design d;
  d.file = file;
  d.controls.reserve(size_t(table.size()));
  for (const auto& r : table) {
    ControlDesign row;
    // The position of the name in kKindNames is the enumerator's value, hence the cast below.
    const auto kind = std::find(std::begin(kKindNames), std::end(kKindNames), r.text("kind"));
    if (kind == std::end(kKindNames))
      Refuse(file, r.line(), "kind", QStringLiteral("unknown kind \"%1\"").arg(r.text("kind")));
    row.kind = ControlKind(kind - std::begin(kKindNames));
    row.array = d.Keep(r.text("array"));
    row.index = r.empty("index") ? kNoIndex : r.integer("index");
    // An unnamed control is allowed, but it is not filed anywhere, so an index on it would have no
    // use.
    if (r.empty("array") && row.index != kNoIndex)
      Refuse(file, r.line(), "index", QStringLiteral("an index without an array"));
    row.left = r.integer("left");
    row.top = r.integer("top");
    row.width = r.integer("width");
    row.height = r.integer("height");
    row.text = d.Keep(r.text("text"));
    // Left unset when the field is empty: BuildControls takes any non-null pointer, even to an
    // empty text, as the name of a container to find.
    if (!r.empty("container")) row.container = d.Keep(r.text("container"));
    row.containerIndex = r.empty("containerIndex") ? kNoIndex : r.integer("containerIndex");
    if (!row.container && row.containerIndex != kNoIndex)
      Refuse(file, r.line(), "containerIndex", QStringLiteral("a container index without a container"));
    // -1 marks a control without a tab stop; 0 is a valid stop.
    row.tabIndex = r.empty("tabIndex") ? -1 : r.integer("tabIndex");
    // Splitting an empty text yields one empty name, which would be refused as an unknown flag, so
    // empty fields skip the loop. "Hidden|Border" gives 1 | 4 = 5.
    if (!r.empty("flags"))
      for (const QString& name : r.text("flags").split(QLatin1Char('|'))) {
        const auto f = std::find(std::begin(kFlagNames), std::end(kFlagNames), name);
        if (f == std::end(kFlagNames)) Refuse(file, r.line(), "flags", QStringLiteral("unknown flag \"%1\"").arg(name));
        row.flags |= 1u << (f - std::begin(kFlagNames));
      }
    row.foreColor = ColourOf(r, "foreColor", file);
    row.backColor = ColourOf(r, "backColor", file);
    // Without a font name the widget keeps the font it has, and MakeControl then ignores fontSize.
    if (!r.empty("fontName")) row.fontName = d.Keep(r.text("fontName"));
    if (!r.empty("fontSize")) row.fontSize = r.text("fontSize").toDouble();
    if (!r.empty("borderWidth")) row.borderWidth = r.integer("borderWidth");
    if (!r.empty("toolTip")) row.toolTip = d.Keep(r.text("toolTip"));
    d.controls.push_back(row);
    d.lines.push_back(r.line());
  }
  return d;
}

// Reads a design from the program's Qt resources. The resource path also serves as the file name
// in later error messages.
Design ReadDesign(const QString& name) {
  const QString path = QStringLiteral(":/designs/%1.tsv").arg(name);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DesignError("no design file " + path.toStdString());
  return ParseDesign(f.readAll(), path);
}

// The four Windows families listed become DejaVu Sans and any other name passes through. 8 points
// are 8 * 96 / 72 = 10.67, so 11 pixels. The lower bound of 1 is there because Qt does not accept
// a pixel size of 0.
QFont DesignFont(const char* name, double points) {
  QString family = QString::fromUtf8(name);
  if (family == QLatin1String("MS Sans Serif") || family == QLatin1String("Verdana") ||
      family == QLatin1String("Tahoma") || family == QLatin1String("Arial"))
    family = QStringLiteral("DejaVu Sans");
  QFont font(family);
  // Sized in pixels (points at 96 dots per inch) so that text fits the twips
  // layout whatever the screen's dots per inch.
  font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
  return font;
}

// Creates one widget and applies its row, but neither files it nor sets its tab stop;
// BuildControls does both. make is called for Custom rows only and must return a widget, since the
// common steps after the switch use it untested.
QWidget* MakeControl(const ControlDesign& row, QWidget* parent, const std::function<QWidget*(QWidget* parent)>& make) {
  const QString text = QString::fromUtf8(row.text);
  QWidget* w = nullptr;
  switch (row.kind) {
    case ControlKind::Label: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);  // texts come from files and users
      l->setWordWrap(!(row.flags & flags::NoWrap));
      l->setAlignment(AlignmentOf(row.flags));
      if (row.flags & flags::Border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
      l->setText(text);
      w = l;
      break;
    }
    case ControlKind::CommandButton: {
      auto* b = new QPushButton(text, parent);
      b->setDefault(row.flags & flags::Default);
      w = b;
      break;
    }
    case ControlKind::PictureBox:
    case ControlKind::Image: {
      auto* p = new PictureControl(parent);
      p->setStretch(row.flags & flags::Stretch);
      w = p;
      break;
    }
    case ControlKind::Shape: {
      auto* s = new ShapeControl(parent);
      // ApplyColours changes only the palette, so a shape's border colour is handed over
      // separately, as a line's colour is below. A default colour leaves the control's own
      // setting.
      if (row.foreColor != kDefaultColor) s->setBorderColor(FromColorRef(quint32(row.foreColor)));
      s->setBorderWidth(row.borderWidth);
      w = s;
      break;
    }
    case ControlKind::Line: {
      auto* l = new LineControl(parent);
      if (row.foreColor != kDefaultColor) l->setLineColor(FromColorRef(quint32(row.foreColor)));
      l->setLineWidth(row.borderWidth);
      l->setLine(row.left, row.top, row.width, row.height);
      w = l;
      break;
    }
    case ControlKind::Frame:
      w = new QGroupBox(text, parent);
      break;
    case ControlKind::TextBox:
      w = new QLineEdit(text, parent);
      break;
    case ControlKind::MultiLineText: {
      auto* box = new QPlainTextEdit(text, parent);
      // Tab goes on to the next control, as in every other box: the keyboard never stays caught in it.
      box->setTabChangesFocus(true);
      w = box;
      break;
    }
    case ControlKind::ComboBox:
      w = new QComboBox(parent);
      break;
    case ControlKind::ListBox:
      w = new QListWidget(parent);
      break;
    case ControlKind::CheckBox:
      w = new QCheckBox(text, parent);
      break;
    case ControlKind::OptionButton:
      w = new QRadioButton(text, parent);
      break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      w = new QScrollBar(row.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, parent);
      w->setFocusPolicy(Qt::StrongFocus);  // scroll bars are tab stops
      break;
    case ControlKind::DriveList:
      w = new DriveListBox(parent);
      break;
    case ControlKind::DirList:
      w = new DirListBox(parent);
      break;
    case ControlKind::FileList:
      w = new FileListBox(parent);
      break;
    case ControlKind::VerticalBar:
      w = new BarControl(parent);
      break;
    case ControlKind::TreeView: {
      auto* t = new QTreeWidget(parent);
      t->setColumnCount(1);
      t->setHeaderHidden(true);
      t->setSortingEnabled(false);
      // Each node shows whole: its column is as wide as its widest text, and
      // the tree scrolls sideways when that is wider than the tree.
      t->setTextElideMode(Qt::ElideNone);
      t->header()->setStretchLastSection(false);
      t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      w = t;
      break;
    }
    case ControlKind::Custom:
      // BuildControls makes the same test beforehand, where it can name the file and line; this
      // one covers direct calls.
      if (!make) throw DesignError("no maker for the custom control " + RowName(row).toStdString());
      w = make(parent);
      break;
  }
  w->setObjectName(row.index == kNoIndex ? QString::fromUtf8(row.array)
                                         : QStringLiteral("%1(%2)").arg(QString::fromUtf8(row.array)).arg(row.index));
  // A line already received its four values through setLine.
  if (row.kind != ControlKind::Line) twips::Move(w, row.left, row.top, row.width, row.height);
  if (row.fontName) w->setFont(DesignFont(row.fontName, row.fontSize));
  ApplyColours(w, row);
  if (row.toolTip) w->setToolTip(QString::fromUtf8(row.toolTip));
  if (row.flags & flags::Disabled) w->setEnabled(false);
  // An explicit hide makes Qt leave the control hidden when its parent is shown later.
  if (row.flags & flags::Hidden) w->setVisible(false);
  if (row.kind == ControlKind::PictureBox || row.kind == ControlKind::Image)
    static_cast<PictureControl*>(w)->setAutoSize(row.flags & flags::AutoSize);
  // Comes last, when text, size and font are set. BuildControls fits the captions once more when
  // the other controls exist.
  FitCaption(w);
  return w;
}

// Returns the named controls by array and index; unnamed ones are built but not listed. source
// only adds file and line to messages and may be null. A refusal part way leaves the controls of
// earlier rows in the window and in their bindings.
std::map<std::pair<QString, int>, QWidget*> BuildControls(QWidget* window, std::span<const ControlDesign> rows,
                                                          std::span<const ControlBinding> bindings,
                                                          const Design* source) {
  if (!window) throw DesignError("no window to build on");
  std::map<std::pair<QString, int>, QWidget*> built;
  TabStops* tabStops = nullptr;
  std::vector<std::pair<int, QWidget*>> pageChain;  // PageTab rows
  QList<QWidget*> made;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ControlDesign& row = rows[i];
    auto refuse = [&](const QString& why) {
      QString where;
      if (source)
        where = QStringLiteral("%1:%2: ").arg(source->file).arg(i < source->lines.size() ? source->lines[i] : 0);
      throw DesignError((where + why).toStdString());
    };
    const QString name = QString::fromUtf8(row.array);
    const bool filed = !name.isEmpty();
    // The bindings may hold controls from designs built earlier, so this also refuses a name and
    // index that another design has used.
    if (filed && FindFiled(bindings, name, row.index)) refuse(QStringLiteral("duplicate control ") + RowName(row));
    QWidget* parent = window;
    if (row.container) {
      // A container must be an earlier row or come from an earlier design. Without one, the
      // control's parent is the window itself.
      parent = FindFiled(bindings, QString::fromUtf8(row.container), row.containerIndex);
      if (!parent)
        refuse(QStringLiteral("container %1 of %2 not built")
                   .arg(RowName({.array = row.container, .index = row.containerIndex}), RowName(row)));
    }
    // Offers the widget to each binding of that name until one takes it, so arrays sharing a name
    // can hold different controls.
    const auto fits = [&](QWidget* w) {
      for (const ControlBinding& b : bindings)
        if (b.array == name && b.file(row.index, w)) return true;
      return false;
    };
    // Tested before anything is created, so that a missing array is reported as such and not as a
    // control that does not fit.
    if (filed &&
        std::none_of(bindings.begin(), bindings.end(), [&](const ControlBinding& b) { return b.array == name; }))
      refuse(QStringLiteral("no binding for array ") + name);
    // The maker need not come from the binding that later files the control: the first one of that
    // name with a maker is used.
    const auto maker = std::find_if(bindings.begin(), bindings.end(),
                                    [&](const ControlBinding& b) { return b.array == name && b.make; });
    if (row.kind == ControlKind::Custom && maker == bindings.end())
      refuse(QStringLiteral("no maker for the custom control ") + RowName(row));
    static const std::function<QWidget*(QWidget*)> kNoMaker;
    QWidget* w = MakeControl(row, parent, maker == bindings.end() ? kNoMaker : maker->make);
    if (filed && !fits(w)) {
      // The widget is already a child of its parent and would stay in the window with no binding
      // leading to it.
      delete w;
      refuse(QStringLiteral("control %1 does not fit its binding").arg(RowName(row)));
    }
    if (filed) built[{name, row.index}] = w;
    made << w;
    // PageTab stops form a chain of their own, for this call only. They are not added to the
    // window's TabStops, so their indexes do not mix with those of other designs.
    if (row.tabIndex >= 0 && (row.flags & flags::PageTab)) {
      pageChain.emplace_back(row.tabIndex, w);
    } else if (row.tabIndex >= 0) {
      // A picture given a stop is a button the keyboard reaches: Qt chains only controls that take the focus.
      if (row.kind == ControlKind::PictureBox || row.kind == ControlKind::Image) w->setFocusPolicy(Qt::StrongFocus);
      // Fetched at the first ordinary stop, so a window without any gets no TabStops object.
      if (!tabStops) tabStops = &TabStops::Of(window);
      tabStops->Add(row.tabIndex, w);
    }
  }
  // Equal indexes keep their row order here, unlike in TabStops, which sorts them by position.
  std::stable_sort(pageChain.begin(), pageChain.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < pageChain.size(); ++i) QWidget::setTabOrder(pageChain[i - 1].second, pageChain[i].second);
  FitCaptions(made);  // now that every neighbour stands
  if (tabStops) tabStops->Apply();  // where the controls stand as built
  return built;
}

// No source is passed, so a refusal names the control but no file or line. The size is set only
// when both measures are positive; otherwise the window keeps the size it has.
std::map<std::pair<QString, int>, QWidget*> BuildWindow(QWidget* window, const WindowDesign& design,
                                                        std::initializer_list<ControlBinding> bindings) {
  auto built = BuildControls(window, design.controls, std::span(bindings.begin(), bindings.size()));
  if (design.width > 0 && design.height > 0) twips::SetSize(window, design.width, design.height);
  return built;
}

namespace {

// The main window's control arrays that design files place controls into.
std::vector<ControlBinding> WindowBindings(MainWindowState& w) {
  // Made afresh from w on each call. tabDrivers is not among them, which is why FindWindowControl
  // asks it separately.
  return {Bind(w.fra),          Bind(w.cmd), Bind(w.chk), Bind(w.opt), Bind(w.cbo), Bind(w.txt),
          Bind(w.txtMultiLine), Bind(w.lbl), Bind(w.img), Bind(w.pic), Bind(w.lst), Bind(w.hsc),
          Bind(w.drv),          Bind(w.dir), Bind(w.trv), Bind(w.pgb)};
}

}  // namespace

const Design& PageDesign(const QString& name) {
  // Designs are compiled in and never change: each is read once.
  static std::map<QString, Design> cache;
  // The reference returned stays good as later designs are added, because a map does not move its
  // entries. If ReadDesign throws, nothing is stored and the next call tries again.
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, ReadDesign(name)).first;
  return it->second;
}

namespace {

// Wraps the bytes without copying them, so the view must still be alive. An empty field or one
// that is no number becomes kNoIndex, where ParseDesign tests for the empty field itself.
int IndexField(QByteArrayView field) {
  bool ok = false;
  const int n = QByteArray::fromRawData(field.data(), field.size()).toInt(&ok);
  return ok ? n : kNoIndex;
}

}  // namespace

// A lighter reading than ParseDesign: only the five columns below are looked at, and kinds, sizes
// and flag names are not checked. The places come back in row order.
std::vector<DesignPlace> ScanDesignPlaces(const QString& name) {
  const QString path = QStringLiteral(":/designs/%1.tsv").arg(name);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DesignError("no design file " + path.toStdString());
  // Holds the bytes that the field views in the callback point into, so it has to last until
  // EachRecord returns.
  const QByteArray bytes = f.readAll();
  // The taken columns' positions, found in the header.
  constexpr const char* kTaken[] = {"array", "index", "container", "containerIndex", "flags"};
  // at[t] is the file's column for kTaken[t]. The calls field(0) to field(4) below count in the
  // order of kTaken, so the two must change together.
  size_t at[std::size(kTaken)] = {};
  bool header = false;
  std::vector<DesignPlace> places;
  // Split as the parse splits, so both find the same rows.
  platform::datatable::EachRecord(bytes, [&](int, std::span<const QByteArrayView> fields) {
    // The first record is the header and yields no place. A column missing there throws, since its
    // fields could not be found in any row.
    if (!header) {
      header = true;
      for (size_t t = 0; t < std::size(kTaken); ++t) {
        const auto c = std::find(fields.begin(), fields.end(), QByteArrayView(kTaken[t]));
        if (c == fields.end())
          throw DesignError(QStringLiteral("%1: no column \"%2\"").arg(path, QLatin1String(kTaken[t])).toStdString());
        at[t] = size_t(c - fields.begin());
      }
      return;
    }
    // A row shorter than the header gives an empty field, which reads as no name, no index or no
    // flags.
    const auto field = [&](size_t t) { return at[t] < fields.size() ? fields[at[t]] : QByteArrayView(); };
    DesignPlace place;
    place.array = platform::datatable::DecodeField(field(0));
    place.index = IndexField(field(1));
    place.container = platform::datatable::DecodeField(field(2));
    place.containerIndex = IndexField(field(3));
    platform::datatable::EachPart(field(4), '|',
                                  [&](QByteArrayView flag) { place.hidden = place.hidden || flag == "Hidden"; });
    places.push_back(std::move(place));
  });
  return places;
}

// The page's own bindings follow the window's, and lookups go in that order, so extra serves names
// the window lacks or controls its arrays do not take. The design is passed as source so that
// refusals carry its file and line.
void BuildPage(MainWindowState& w, const QString& name, std::initializer_list<ControlBinding> extra) {
  const Design& design = PageDesign(name);
  std::vector<ControlBinding> bindings = WindowBindings(w);
  bindings.insert(bindings.end(), extra.begin(), extra.end());
  BuildControls(w.form, design.controls, bindings, &design);
}

// For the name of tabDrivers its answer is final, even when null. Extra bindings given to
// BuildPage are not searched, so controls filed only there are not found.
QWidget* FindWindowControl(MainWindowState& w, const QString& array, int index) {
  if (array == w.tabDrivers.name()) return w.tabDrivers.Find(index);
  for (const ControlBinding& b : WindowBindings(w))
    if (b.array == array)
      if (QWidget* found = b.find(index)) return found;
  return nullptr;
}

}  // namespace tavrin
