#pragma once
// Makes the floor's first page from its compiled-in table (firstpage_table.h)
// the cheapest way Qt allows: the same widget kinds at the same places with
// the same texts, the fonts and colours the program sets where it sets them,
// and the program's shipped drawings drawn from a QImage over their bytes in
// place (the drawings' resources must be compiled into the program).
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>
#include <iterator>
#include <memory>
#include <vector>

#include "firstpage_table.h"

namespace floorpage {

// A drawing's pixels as they are compiled in (rows of 32-bit words), no copy.
inline QImage InPlace(const char* resource, int width, int height, QImage::Format format) {
  const QResource r(QString::fromLatin1(resource));
  return QImage(r.data(), width, height, format);
}

class Picture : public QWidget {
 public:
  Picture(const Part& p, QWidget* parent)
      : QWidget(parent), image_(InPlace(p.text, p.low, p.high, QImage::Format_RGB32)), stretch_(p.flags & Stretch) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (stretch_)
      painter.drawImage(rect(), image_);
    else
      painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
  bool stretch_;
};

inline QWidget* Make(const Part& p, QWidget* parent) {
  const QString text = QString::fromUtf8(p.text);
  switch (p.kind) {
    case Kind::Tabs: {
      auto* tabs = new QTabWidget(parent);
      tabs->setUsesScrollButtons(true);
      for (const QString& caption : text.split(QLatin1Char('\n'))) tabs->addTab(new QWidget, caption);
      tabs->setCurrentIndex(p.value);
      return tabs;
    }
    case Kind::Page:
      return static_cast<QTabWidget*>(parent)->currentWidget();
    case Kind::Frame: {
      auto* box = new QGroupBox(text, parent);
      box->setFlat(p.flags & Flat);
      return box;
    }
    case Kind::Label: {
      auto* label = new QLabel(text, parent);
      label->setAlignment(Qt::Alignment(p.value));
      label->setWordWrap(p.flags & WordWrap);
      return label;
    }
    case Kind::Button:
      return new QPushButton(text, parent);
    case Kind::Check: {
      auto* check = new QCheckBox(text, parent);
      check->setChecked(p.value);
      return check;
    }
    case Kind::Option: {
      auto* option = new QRadioButton(text, parent);
      option->setChecked(p.value);
      return option;
    }
    case Kind::Scroll: {
      auto* bar = new QScrollBar(p.flags & Vertical ? Qt::Vertical : Qt::Horizontal, parent);
      bar->setRange(p.low, p.high);
      bar->setPageStep(p.pageStep);
      bar->setSingleStep(p.singleStep);
      bar->setValue(p.value);
      return bar;
    }
    case Kind::Picture:
      return *p.text ? new Picture(p, parent) : new QWidget(parent);
    case Kind::Combo: {
      auto* combo = new QComboBox(parent);
      if (!text.isEmpty()) combo->addItem(text);
      return combo;
    }
    case Kind::Edit:
      return new QLineEdit(text, parent);
    case Kind::Widget:
      break;
  }
  return new QWidget(parent);
}

// The window with its first page, not shown yet.
inline std::unique_ptr<QWidget> MakeFirstPage() {
  auto owner = std::make_unique<QWidget>();
  QWidget& window = *owner;
  window.setFixedSize(kWindowWidth, kWindowHeight);
  window.setWindowTitle(QString::fromUtf8(kWindowTitle));
  std::vector<QWidget*> made;
  made.reserve(std::size(kParts));
  QCursor hand;
  bool handMade = false;
  for (const Part& p : kParts) {
    QWidget* w = Make(p, p.parent < 0 ? &window : made[size_t(p.parent)]);
    if (p.kind != Kind::Page) w->setGeometry(p.x, p.y, p.width, p.height);
    if (p.flags & Disabled) w->setEnabled(false);
    if (p.flags & AutoFill) w->setAutoFillBackground(true);
    if (p.flags & HandCursor) {
      if (!handMade) {
        hand = QCursor(QPixmap::fromImage(InPlace(kHandCursor, 32, 32, QImage::Format_ARGB32)), 12, 1);
        handMade = true;
      }
      w->setCursor(hand);
    }
    made.push_back(w);
  }
  for (const Font& f : kFonts) {
    if (f.part < 0) break;
    QFont font(QString::fromUtf8(f.family));
    if (f.pixelSize > 0)
      font.setPixelSize(f.pixelSize);
    else
      font.setPointSizeF(f.pointSize);
    font.setWeight(QFont::Weight(f.weight));
    font.setItalic(f.italic);
    made[size_t(f.part)]->setFont(font);
  }
  // One palette per widget, with every colour the program gives it.
  for (size_t i = 0; kColours[i].part >= 0;) {
    const int part = kColours[i].part;
    QWidget* w = made[size_t(part)];
    QPalette palette = w->palette();
    for (; kColours[i].part == part; ++i) palette.setColor(kColours[i].role, QColor::fromRgba(kColours[i].rgb));
    w->setPalette(palette);
  }
  return owner;
}

}  // namespace floorpage
