#include "app/windowdesign.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/controls.h"
#include "app/filelists.h"
#include "app/twips.h"

namespace tavrin {

namespace {

Qt::Alignment AlignmentOf(unsigned f) {
  if (f & flags::AlignRight) return Qt::AlignRight | Qt::AlignTop;
  if (f & flags::AlignCenter) return Qt::AlignHCenter | Qt::AlignTop;
  return Qt::AlignLeft | Qt::AlignTop;
}

void ApplyColours(QWidget* w, const ControlDesign& row) {
  QPalette pal = w->palette();
  if (row.foreColor != kDefaultColor) {
    const QColor c = FromColorRef(quint32(row.foreColor));
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
  }
  if (row.backColor != kDefaultColor && !(row.flags & flags::Transparent)) {
    const QColor c = FromColorRef(quint32(row.backColor));
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

}  // namespace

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

QWidget* MakeControl(const ControlDesign& row, QWidget* parent) {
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
    case ControlKind::Frame: w = new QGroupBox(text, parent); break;
    case ControlKind::TextBox: w = new QLineEdit(text, parent); break;
    case ControlKind::MultiLineText: w = new QPlainTextEdit(text, parent); break;
    case ControlKind::ComboBox: w = new QComboBox(parent); break;
    case ControlKind::ListBox: w = new QListWidget(parent); break;
    case ControlKind::CheckBox: w = new QCheckBox(text, parent); break;
    case ControlKind::OptionButton: w = new QRadioButton(text, parent); break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      w = new QScrollBar(row.kind == ControlKind::HScrollBar ? Qt::Horizontal : Qt::Vertical, parent);
      w->setFocusPolicy(Qt::StrongFocus);  // scroll bars are tab stops
      break;
    case ControlKind::DriveList: w = new DriveListBox(parent); break;
    case ControlKind::DirList: w = new DirListBox(parent); break;
    case ControlKind::FileList: w = new FileListBox(parent); break;
  }
  w->setObjectName(row.index == kNoIndex ? QString::fromUtf8(row.array)
                                         : QStringLiteral("%1(%2)").arg(QString::fromUtf8(row.array)).arg(row.index));
  if (row.kind != ControlKind::Line) twips::Move(w, row.left, row.top, row.width, row.height);
  if (row.fontName) w->setFont(DesignFont(row.fontName, row.fontSize));
  ApplyColours(w, row);
  if (row.toolTip) w->setToolTip(QString::fromUtf8(row.toolTip));
  if (row.flags & flags::Disabled) w->setEnabled(false);
  if (row.flags & flags::Hidden) w->setVisible(false);
  if (row.kind == ControlKind::PictureBox || row.kind == ControlKind::Image)
    static_cast<PictureControl*>(w)->setAutoSize(row.flags & flags::AutoSize);
  return w;
}

std::map<std::pair<QString, int>, QWidget*> BuildWindow(QWidget* window, const WindowDesign& design,
                                                        std::initializer_list<ControlBinding> bindings) {
  std::map<QString, const ControlBinding*> byName;
  for (const ControlBinding& b : bindings) byName[b.array] = &b;

  std::map<std::pair<QString, int>, QWidget*> built;
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (const ControlDesign& row : design.controls) {
    const QString name = QString::fromUtf8(row.array);
    const auto key = std::make_pair(name, row.index);
    if (built.count(key)) throw DesignError("duplicate control " + name.toStdString() + "(" + std::to_string(row.index) + ")");
    QWidget* parent = window;
    if (row.container) {
      auto it = built.find({QString::fromUtf8(row.container), row.containerIndex});
      if (it == built.end()) throw DesignError("container not built before " + name.toStdString());
      parent = it->second;
    }
    auto b = byName.find(name);
    if (b == byName.end()) throw DesignError("no binding for array " + name.toStdString());
    QWidget* w = MakeControl(row, parent);
    if (!b->second->file(row.index, w)) {
      delete w;
      throw DesignError("control " + name.toStdString() + " does not fit its binding");
    }
    built[key] = w;
    if (row.tabIndex >= 0) tabOrder.emplace_back(row.tabIndex, w);
  }
  std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
  if (design.width > 0 && design.height > 0) twips::SetSize(window, design.width, design.height);
  return built;
}

}  // namespace tavrin
