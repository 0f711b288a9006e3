#pragma once
// Window designs as data. A design is a table of controls (kind, array name,
// index, twips rectangle, design text, container, look) kept as a data file
// resources/designs/<name>.tsv; one builder turns it into widgets at their
// twips positions and files each into its control array, so that code
// reaches them as lbl(0) or hsc(317).
//
//   const Design design = ReadDesign(QStringLiteral("splash"));
//   BuildWindow(this, {3930, 1755, design.controls}, {Bind(lbl), Bind(img), Bind("shp", shp)});
//   BuildPage(state, QStringLiteral("files"));  // onto the main window's arrays
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/controlarray.h"
#include "platform/datatable.h"

namespace tavrin {

inline constexpr int kNoIndex = -1;           // a control that is not an array element
inline constexpr int64_t kDefaultColor = -1;  // keep the widget's own colour

enum class ControlKind {
  Label,          // QLabel, plain text, word-wrapped
  CommandButton,  // QPushButton
  PictureBox,     // PictureControl
  Image,          // PictureControl (stretches when .flags has Stretch)
  Shape,          // ShapeControl (rectangle outline)
  Line,           // LineControl: left, top, width, height hold x1, y1, x2, y2
  Frame,          // QGroupBox
  TextBox,        // QLineEdit
  MultiLineText,  // QPlainTextEdit
  ComboBox,       // QComboBox
  ListBox,        // QListWidget
  CheckBox,       // QCheckBox
  OptionButton,   // QRadioButton
  HScrollBar,     // QScrollBar, horizontal
  VScrollBar,     // QScrollBar, vertical
  DriveList,      // DriveListBox
  DirList,        // DirListBox
  FileList,       // FileListBox
  TreeView,       // QTreeWidget: one column, no header, unsorted, nodes collapsed
  VerticalBar,    // BarControl
  Custom,         // a widget of a subsystem's own, made by its binding's `make`
};

namespace flags {
inline constexpr unsigned Hidden = 1u << 0;
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Border = 1u << 2;       // thin border (labels, picture boxes)
inline constexpr unsigned AutoSize = 1u << 3;     // picture controls take their picture's size
inline constexpr unsigned Stretch = 1u << 4;      // images scale their picture
inline constexpr unsigned Transparent = 1u << 5;  // no background of its own
inline constexpr unsigned AlignRight = 1u << 6;
inline constexpr unsigned AlignCenter = 1u << 7;
inline constexpr unsigned NoWrap = 1u << 8;   // labels: one line
inline constexpr unsigned Default = 1u << 9;  // command button answering Enter
// Tab stop chained among the build's other PageTab rows only, for a page
// whose tab indices are numbered on their own rather than among the window's.
inline constexpr unsigned PageTab = 1u << 10;
// Labels: the drop shadow of the label drawn over it; disabled, it takes the
// light colour of the disabled look, under the other's disabled grey.
inline constexpr unsigned Shadow = 1u << 11;
}  // namespace flags

struct ControlDesign {
  ControlKind kind = ControlKind::Label;
  const char* array = "";
  int index = kNoIndex;
  int left = 0, top = 0, width = 0, height = 0;  // twips
  const char* text = "";                         // caption or design text (UTF-8)
  const char* container = nullptr;               // array of the containing control; null: the window
  int containerIndex = kNoIndex;
  int tabIndex = -1;  // tab order among the window's controls
  unsigned flags = 0;
  int64_t foreColor = kDefaultColor;  // colour value, red in the low byte
  int64_t backColor = kDefaultColor;
  const char* fontName = nullptr;
  double fontSize = 0;  // points
  int borderWidth = 1;  // pixels (shapes and lines)
  const char* toolTip = nullptr;
};

struct WindowDesign {
  int width = 0;  // client area, twips
  int height = 0;
  std::span<const ControlDesign> controls;
};

// A design that does not fit its bindings (unknown array, wrong widget type,
// unknown container, duplicate element) is a programming error.
class DesignError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Files built controls of one array (or one single control) into the window's
// members, and finds the ones filed already (containers, duplicates). Two
// bindings may share an array name (txt: one-line and multi-line boxes).
struct ControlBinding {
  QString array;
  std::function<bool(int index, QWidget* w)> file;     // false: wrong widget type
  std::function<QWidget*(int index)> find;             // null when not filed
  std::function<QWidget*(QWidget* parent)> make = {};  // makes the array's Custom rows
};

template <class T>
ControlBinding Bind(ControlArray<T>& a) {
  return {a.name(),
          [&a](int index, QWidget* w) {
            T* t = qobject_cast<T*>(w);
            if (!t || index == kNoIndex) return false;
            a.Set(index, t);
            return true;
          },
          [&a](int index) -> QWidget* { return index == kNoIndex ? nullptr : a.Find(index); }};
}

// An array of a widget class that the design format does not know: its rows
// have the kind Custom and are made as T, so a subsystem's own widget is placed
// by its design file like any other control.
template <class T>
ControlBinding BindCustom(ControlArray<T>& a) {
  ControlBinding b = Bind(a);
  b.make = [](QWidget* parent) -> QWidget* { return new T(parent); };
  return b;
}

template <class T>
ControlBinding Bind(const char* name, T*& single) {
  return {QString::fromUtf8(name),
          [&single](int index, QWidget* w) {
            T* t = qobject_cast<T*>(w);
            if (!t || index != kNoIndex) return false;
            single = t;
            return true;
          },
          [&single](int index) -> QWidget* { return index == kNoIndex ? single : nullptr; }};
}

// A design read from its data file. The rows point into texts the design
// owns, so it moves but is never copied.
struct Design {
  QString file;
  std::vector<ControlDesign> controls;
  std::vector<int> lines;  // each row's line in the file, for messages

  Design() = default;
  Design(Design&&) = default;
  Design& operator=(Design&&) = default;
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  const char* Keep(const QString& text);  // a text that lives as long as the design

 private:
  std::deque<QByteArray> texts_;
};

// The columns of a design file, in their order.
std::span<const platform::datatable::Column> DesignColumns();
// Reads resources/designs/<name>.tsv (compiled in as ":/designs/<name>.tsv").
// A bad header or field is a platform::datatable::BadTable, an unknown kind,
// flag or colour a DesignError; both name file, line and column.
Design ReadDesign(const QString& name);
Design ParseDesign(const QByteArray& bytes, const QString& file);

// The one builder: makes every control of the rows and files it through the
// bindings. A container is looked up among the controls filed so far (by this
// build or an earlier one); an element filed already, a missing container,
// an unbound array or a control that does not fit its binding is a
// DesignError naming the row (`source`: the design file). Rows without an
// array (plain captions) are made and not filed. Designed tab stops of the
// whole window are put in their tabIndex order after each build, stops that
// share a tabIndex in reading order of where they stand (`ReadingOrder`);
// those of PageTab rows only among themselves.
// The order in which a reader meets the places: top to bottom, and left to
// right along a line. A place whose top lies within half a height (the smaller
// of the two) below the top of its line's first place stands on that line, so
// a picture a few pixels off its button's top reads beside it. Returns the
// indexes of `places` in that order.
std::vector<size_t> ReadingOrder(std::span<const QRect> places);

std::map<std::pair<QString, int>, QWidget*> BuildControls(QWidget* window, std::span<const ControlDesign> rows,
                                                          std::span<const ControlBinding> bindings,
                                                          const Design* source = nullptr);

// Builds every control of the design on the window, sizes the window's client
// area, applies the tab order and files the controls through the bindings.
// Returns the controls by (array, index).
std::map<std::pair<QString, int>, QWidget*> BuildWindow(QWidget* window, const WindowDesign& design,
                                                        std::initializer_list<ControlBinding> bindings);

// The design file `name`, read once and kept for the program's run.
const Design& PageDesign(const QString& name);

// Where one row of a design file stands: its array and index, its container
// and whether it starts hidden.
struct DesignPlace {
  QString array;
  int index = kNoIndex;
  QString container;  // empty: the window
  int containerIndex = kNoIndex;
  bool hidden = false;
};
// The rows' places of the design file `name`, by a plain scan of the columns
// they take: a page registered at start and made later is parsed whole only
// when it is made. The file itself is checked by that parse.
std::vector<DesignPlace> ScanDesignPlaces(const QString& name);

struct MainWindowState;
// Builds the design file `name` onto the main window's control arrays and
// the page's own `extra` bindings (single controls a page keeps itself).
void BuildPage(MainWindowState& w, const QString& name, std::initializer_list<ControlBinding> extra = {});
// The main window's control `array`(index) by the array's name ("txt",
// "tabDrivers", ...), or nullptr when the window has none there.
QWidget* FindWindowControl(MainWindowState& w, const QString& array, int index);

// One control made and dressed as a design row says, without filing it; a
// Custom row's widget comes from `make`.
QWidget* MakeControl(const ControlDesign& row, QWidget* parent,
                     const std::function<QWidget*(QWidget* parent)>& make = {});

// The program's font for a design font name and point size; the old
// Windows faces map to the bundled sans face.
QFont DesignFont(const char* name, double points);

}  // namespace tavrin
