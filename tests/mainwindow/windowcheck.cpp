/*
 * Walks a shown window's widget tree and returns a list of plain sentences about what a user would
 * see go wrong: cut text, small fonts, controls outside their container, overlaps. Faults drives
 * it, passing one reporting callback to the helpers, which measure with the widget's own font
 * metrics and style rather than fixed sizes. It sees the widgets visible at that moment, so
 * WalkTabs can bring tab pages to the front one after another and run a callback on each. The
 * colour functions stand apart: they render controls to images and work out a background or a
 * contrast ratio from the pixels.
 */
#include "windowcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QHash>
#include <QImage>
#include <cmath>
#include <functional>

#include "app/controls.h"
#include "app/resources.h"
#include "support/input.h"

namespace windowcheck {

namespace {

// A control of the design, not a part Qt builds inside one of its widgets.
bool IsControl(const QWidget* w, const QWidget* window) {
  // Qt gives many of its internal child widgets names that begin with "qt_", so these and unnamed
  // widgets are passed over.
  const QString name = w->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
  // The climb stops at the window itself, so a window that is a scroll area does not rule out its
  // own children. Content inside a nested scroll area may lie outside the visible part, which the
  // position checks would report wrongly.
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p))
      return false;
  return true;
}

// Drawn over other controls by their nature: outlines and lines.
bool IsDecoration(const QWidget* w) {
  return qobject_cast<const tavrin::ShapeControl*>(w) || qobject_cast<const tavrin::LineControl*>(w);
}

// The window must be an ancestor of the widget, as mapTo requires.
QRect InWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// Labels, buttons and group boxes count only when they have words, while combo boxes, line edits
// and item views count even when empty, because text can appear in them later.
bool ShowsText(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return !g->title().isEmpty();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

// pointSizeF is not positive for a font set in pixels; such a size is converted at 96 pixels to
// the inch, so 16 px becomes 12 pt.
double Points(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0; }

bool ComboTextFits(const QComboBox* c) {
  if (c->currentText().isEmpty()) return true;
  QStyleOptionComboBox opt;
  // initFrom fills in only what every widget has, such as rectangle, font metrics and state, so
  // editable is set by hand. The style then gives the field left for text, without frame and
  // arrow.
  opt.initFrom(c);
  opt.editable = c->isEditable();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  return c->fontMetrics().horizontalAdvance(c->currentText()) <= field.width();
}

// A word-wrapped label's lines inside its rectangle, and no word wider than it.
bool WrappedTextFits(const QLabel* l) {
  // Text left on AutoText that looks like markup counts as fitting, because plain font metrics
  // would measure its tags as words.
  if (!l->wordWrap() || l->text().isEmpty() ||
      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
    return true;
  const QRect room = l->contentsRect();
  // Rich text is laid out by the label itself, so only its height for the available width is
  // compared.
  if (l->textFormat() == Qt::RichText) return l->heightForWidth(room.width()) <= room.height();
  // The rectangle is given a huge height so that only the width limits the layout. Wrapping breaks
  // between words, so a single word that is too long makes the result wider than the room and
  // fails the width test.
  const QRect needs = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                    int(l->alignment()) | Qt::TextWordWrap, l->text());
  return needs.width() <= room.width() && needs.height() <= room.height();
}

// An overlay applies when its window matches either the object name or the class name, and its two
// controls may be given in either order.
bool Listed(std::span<const Overlay> overlays, const QWidget* window, const QString& a, const QString& b) {
  const QString name = window->objectName(), cls = QString::fromLatin1(window->metaObject()->className());
  for (const Overlay& o : overlays) {
    const QString on = QString::fromUtf8(o.window);
    if (on != name && on != cls) continue;
    const QString f = QString::fromUtf8(o.first), s = QString::fromUtf8(o.second);
    if ((f == a && s == b) || (f == b && s == a)) return true;
  }
  return false;
}

// A menu's entries: each whole inside the menu, its words not cut, in a readable font.
template <class Fault>
void MenuFaults(const QMenu* menu, const Fault& fault) {
  // The 0.01 keeps rounding in the point size from failing a font that is exactly at the limit.
  if (Points(menu->font()) < kReadablePoints - 0.01) fault(menu, QStringLiteral("font of %1 pt").arg(Points(menu->font())));
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QRect g = menu->actionGeometry(a);
    QString text = a->text();
    // A single ampersand marks a shortcut key and is not drawn, while a double one is drawn as
    // one. The doubles are parked as character 1 while the singles are removed: "Save && &Exit" is
    // measured as "Save & Exit".
    text.replace(QStringLiteral("&&"), QChar(1)).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    if (!menu->rect().contains(g) || menu->fontMetrics().horizontalAdvance(text) > g.width())
      fault(menu, QStringLiteral("entry \"%1\" cut").arg(text));
  }
}

// A plain coloured bar is a button only through its word: without one it says
// nothing, and without focus the keyboard never reaches it.
bool IsPlainBar(const tavrin::PictureControl* p) {
  // Two null images compare equal, so a control with no picture has to be ruled out before the
  // comparison.
  if (p->picture().isNull()) return false;
  const QImage shown = p->picture().toImage();
  for (int id : {tavrin::res::GreyBar, tavrin::res::GreenBar, tavrin::res::RedBar})
    if (shown == tavrin::LoadResPicture(id).toImage()) return true;
  return false;
}

template <class Fault>
void PlainBarFaults(const QWidget* w, const Fault& fault) {
  auto* bar = qobject_cast<const tavrin::PictureControl*>(w);
  if (!bar || !IsPlainBar(bar)) return;
  if (bar->caption().isEmpty()) fault(w, QStringLiteral("plain bar without a word"));
  // TabFocus is one bit of the policy, so StrongFocus passes this test and ClickFocus does not.
  if (!(bar->focusPolicy() & Qt::TabFocus)) fault(w, QStringLiteral("plain bar that Tab never reaches"));
}

// Every entry of a combo box as the closed box shows it once chosen (the
// chosen one is checked on its own).
template <class Fault>
void ComboEntryFaults(const QComboBox* c, const Fault& fault) {
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  for (int i = 0; i < c->count(); ++i)
    if (i != c->currentIndex() && c->fontMetrics().horizontalAdvance(c->itemText(i)) > field.width())
      fault(c, QStringLiteral("entry \"%1\" cut once chosen").arg(c->itemText(i)));
}

// Every column of a tree or table: its heading whole, and each shown row's
// text whole in its column (a view that scrolls sideways gives a column the
// width its texts need).
template <class Fault>
void ColumnFaults(const QTreeView* v, const Fault& fault) {
  const QAbstractItemModel* m = v->model();
  if (!m) return;
  const QHeaderView* h = v->header();
  for (int c = 0; c < m->columnCount(); ++c) {
    if (v->isColumnHidden(c)) continue;
    const QString heading = m->headerData(c, Qt::Horizontal).toString();
    // The header margin is counted on both sides of the words, and one pixel of excess is
    // tolerated.
    const int needs = h->fontMetrics().horizontalAdvance(heading) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    if (!v->isHeaderHidden() && needs > h->sectionSize(c) + 1) fault(v, QStringLiteral("heading \"%1\" cut").arg(heading));
  }
  // A scroll bar maximum of 0 means there is nowhere to scroll, so columns past the viewport's
  // edge could not be reached.
  if (h->length() > v->viewport()->width() && v->horizontalScrollBar()->maximum() == 0)
    fault(v, QStringLiteral("columns wider than the view (%1 of %2) without a sideways scroll")
                 .arg(h->length())
                 .arg(v->viewport()->width()));
  // One count shared by all levels of the recursion, which ends the walk of a large model at about
  // 400 rows.
  int rows = 0;
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < m->rowCount(parent) && rows < 400; ++r, ++rows) {
      for (int c = 0; c < m->columnCount(parent); ++c) {
        const QModelIndex i = m->index(r, c, parent);
        const QString text = i.data().toString();
        if (v->isColumnHidden(c) || text.isEmpty()) continue;
        // The size hint covers what the delegate draws around the text as well, and the visual
        // rectangle leaves out the tree's indentation, so deeper rows have less room. With 80 px
        // available, a need of 81 passes and 82 is reported.
        const int needs = v->sizeHintForIndex(i).width(), has = v->visualRect(i).width();
        if (needs > has + 1) fault(v, QStringLiteral("column %1 cuts \"%2\" (needs %3, has %4)").arg(c).arg(text).arg(needs).arg(has));
      }
      // Children belong to the index in column 0. Collapsed branches are not entered, since their
      // rows are not on screen.
      if (const QModelIndex first = m->index(r, 0, parent); v->isExpanded(first)) walk(first);
    }
  };
  walk(QModelIndex());
}

// An option or tick box whose caption is drawn smaller than those of the
// boxes of its row.
template <class Fault>
void RowFontFaults(const QWidget* w, const Fault& fault) {
  auto* box = qobject_cast<const QAbstractButton*>(w);
  if (!box || box->text().isEmpty() || !(qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)))
    return;
  // Boxes form a row when they share a parent and have exactly the same y. Only the smaller one of
  // a pair reports, and it stops at the first larger neighbour, so a box gives at most one fault.
  for (QObject* o : w->parentWidget()->children()) {
    auto* s = qobject_cast<const QAbstractButton*>(o);
    if (!s || s == w || !s->isVisible() || s->text().isEmpty() || s->y() != w->y() ||
        !(qobject_cast<const QRadioButton*>(s) || qobject_cast<const QCheckBox*>(s)))
      continue;
    if (Points(w->font()) < Points(s->font()) - 0.01) {
      fault(w, QStringLiteral("caption in %1 pt beside %2 in %3 pt")
                   .arg(Points(w->font()))
                   .arg(s->objectName())
                   .arg(Points(s->font())));
      return;
    }
  }
}

// Where a one-line label's or button's text is drawn, in its parent (empty
// for anything else).
QRect DrawnText(const QWidget* w) {
  QString text;
  Qt::Alignment align = Qt::AlignLeft;
  // Only labels that neither wrap nor are set to rich text supply a text here; everything else
  // ends in the empty rectangle. HeadingFaults relies on this when it casts back to QLabel.
  if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText) {
    text = l->text();
    align = l->alignment();
  }
  if (text.isEmpty()) return {};
  // Shifted by the widget's position into the parent's coordinates, so that siblings can be
  // compared directly.
  const QRect room = w->contentsRect().translated(w->pos());
  // Text too long for the label is clipped at its edge, so the drawn width never exceeds the room.
  const int width = std::min(room.width(), w->fontMetrics().horizontalAdvance(text));
  // QRect's right() is the last pixel inside, hence the + 1. For a room starting at 10 and 100
  // wide, right() is 109: a text of 30 starts at 80 when right aligned, at 45 when centred and at
  // 10 otherwise.
  const int left = align & Qt::AlignRight     ? room.right() + 1 - width
                   : align & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                              : room.left();
  return QRect(left, room.top(), width, room.height());
}

// Headings side by side whose texts run into each other (less than a space
// apart), and text drawn over its frame's border.
template <class Fault>
void HeadingFaults(const QWidget* w, const Fault& fault) {
  const QRect drawn = DrawnText(w);
  if (drawn.isEmpty()) return;
  const QWidget* parent = w->parentWidget();
  if (auto* frame = qobject_cast<const QFrame*>(parent); (frame && frame->frameWidth() > 0) || qobject_cast<const QGroupBox*>(parent)) {
    const QRect inside = parent->contentsRect();
    if (drawn.left() < inside.left() || drawn.right() > inside.right())
      fault(w, QStringLiteral("text drawn on the border of %1").arg(parent->objectName()));
  }
  // The smallest gap accepted between two texts is a space in this label's own font, so it grows
  // with the font size.
  const int space = w->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  for (QObject* o : parent->children()) {
    auto* s = qobject_cast<QWidget*>(o);
    // Controls on top of each other are the overlap check's.
    if (!s || s == w || !s->isVisible() || s->x() < w->x() || s->geometry().intersects(w->geometry())) continue;
    const QRect other = DrawnText(s);
    if (other.isEmpty() || other.bottom() < drawn.top() || other.top() > drawn.bottom() || other.left() < drawn.left())
      continue;
    // The gap is the count of free pixels between the texts: one ending at 59 and the next
    // starting at 62 leave 2, which is a fault if a space is 4 wide. Both casts succeed because
    // each text came from a label.
    if (other.left() - drawn.right() - 1 < space)
      fault(w, QStringLiteral("runs into %1 (\"%2\" \"%3\")")
                   .arg(s->objectName(), qobject_cast<const QLabel*>(w)->text(), qobject_cast<const QLabel*>(s)->text()));
  }
}


// The texts a user reads of one control: combo boxes' entries, tree columns, headings.
template <class Fault>
void TextFaults(const QWidget* w, const Fault& fault) {
  if (auto* c = qobject_cast<const QComboBox*>(w)) ComboEntryFaults(c, fault);
  if (auto* v = qobject_cast<const QTreeView*>(w)) ColumnFaults(v, fault);
  HeadingFaults(w, fault);
  RowFontFaults(w, fault);
}

}  // namespace

// The window must already be shown, because hidden widgets are skipped. An empty list means
// nothing was found; overlaps named in overlays are accepted.
QStringList Faults(QWidget* window, std::span<const Overlay> overlays) {
  QStringList faults;
  const QString where = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                       : window->objectName();
  auto fault = [&](const QWidget* w, const QString& what) {
    faults << QStringLiteral("%1: %2: %3").arg(where, w->objectName(), what);
  };
  // A menu's ordinary entries are actions rather than child widgets, so the loop below would not
  // meet them.
  if (auto* menu = qobject_cast<QMenu*>(window)) MenuFaults(menu, fault);
  const QRect windowRect = window->rect();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // isVisible is also false when an ancestor is hidden, which leaves out the tab pages not in
    // front.
    if (!w->isVisible() || !IsControl(w, window) || w->size().isEmpty()) continue;
    const QRect r = InWindow(w, window);
    if (!windowRect.contains(r)) {
      fault(w, QStringLiteral("leaves the window (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    } else {
      // Narrowed by each ancestor in turn, this becomes the part of the window where the control
      // can be seen at all. The distance reported is the largest overrun of the four sides: with
      // seen ending at 199 and the control at 210, 11 px.
      QRect seen = windowRect;
      for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) seen &= InWindow(p, window);
      if (!seen.contains(r))
        fault(w, QStringLiteral("leaves its container %1 by %2 px")
                     .arg(w->parentWidget()->objectName())
                     .arg(std::max({seen.left() - r.left(), seen.top() - r.top(), r.right() - seen.right(),
                                    r.bottom() - seen.bottom()})));
    }
    if (ShowsText(w) && Points(w->font()) < kReadablePoints - 0.01)
      fault(w, QStringLiteral("font of %1 pt").arg(Points(w->font())));
    const tavrin::CaptionFit fit = tavrin::MeasureCaption(w);
    if (fit.needs > fit.has) fault(w, QStringLiteral("caption cut (needs %1, has %2)").arg(fit.needs).arg(fit.has));
    if (auto* l = qobject_cast<QLabel*>(w); l && !WrappedTextFits(l)) fault(w, QStringLiteral("wrapped text cut"));
    if (auto* c = qobject_cast<QComboBox*>(w); c && !ComboTextFits(c))
      fault(w, QStringLiteral("chosen text \"%1\" cut").arg(c->currentText()));
    PlainBarFaults(w, fault);
    TextFaults(w, fault);
    // Outlines and lines still go through the checks above, but take no part in the overlap check
    // on either side.
    if (IsDecoration(w)) continue;
    // Only siblings are compared, as their geometries share the parent's coordinates.
    for (QObject* o : w->parentWidget()->children()) {
      auto* s = qobject_cast<QWidget*>(o);
      if (!s || s == w || !s->isVisible() || !IsControl(s, window) || IsDecoration(s)) continue;
      if (s->objectName() < w->objectName()) continue;  // each pair once
      if (s->geometry().intersects(w->geometry()) && !Listed(overlays, window, w->objectName(), s->objectName()))
        fault(w, QStringLiteral("overlaps %1 by %2x%3 px")
                     .arg(s->objectName())
                     .arg((s->geometry() & w->geometry()).width())
                     .arg((s->geometry() & w->geometry()).height()));
    }
  }
  return faults;
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    // Undoes the sRGB curve, since luminance has to be summed from linear light.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Background(const QImage& picture) {
  // One fixed format without alpha makes equal colours give equal hash keys.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      ++counts[p];
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
    }
  const int all = image.width() * image.height();
  // An empty picture gives an invalid colour and avoids the division by zero below.
  if (all == 0) return {};
  QRgb most = 0;
  int best = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > best) {
      best = it.value();
      most = it.key();
    }
  // A plain colour is the one most pixels have; a texture is its mean.
  if (best * 10 >= all * 3) return QColor::fromRgb(most);
  // Reached when no single colour holds 30 percent of the picture: out of 100 pixels, 30 alike are
  // still a plain colour, 29 are not.
  return QColor(int(r / all), int(g / all), int(b / all));
}

// Grabs the area from the whole window instead of the control alone, so whatever its parents paint
// behind a see-through control is included. The letters are in the picture too, and Background
// outvotes them as long as they cover less than the ground.
QColor BehindText(const QWidget* control) {
  QWidget* window = control->window();
  return Background(window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size())).toImage());
}

// Compares two drawings of the control, with and without its text, to find the pixels the letters
// touch. The role must be the one the control paints its text with, or no pixel changes.
double ContrastUnderText(QWidget* control, QPalette::ColorRole role) {
  const QColor ink = control->palette().color(role);
  const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The same drawing with the text's ink see-through: what the letters stand on.
  QPalette pal = control->palette();
  QColor clear = ink;
  clear.setAlpha(0);
  pal.setColor(role, clear);
  control->setPalette(pal);
  const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The palette was changed on the live control, so the ink is put back before returning.
  pal.setColor(role, ink);
  control->setPalette(pal);
  // Starts at the highest possible ratio, which is also the result when no pixel differs, as with
  // an empty text.
  double worst = 21.0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y))
        worst = std::min(worst, Contrast(ink, QColor::fromRgb(without.pixel(x, y))));
  return worst;
}

// Calls visit once for each innermost page, going down through nested tab widgets. Hidden and
// disabled tabs are left out, and the widgets stay on the last page shown.
void WalkTabs(QTabWidget* tabs, const std::function<void()>& visit) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
    const QRect tab = tabs->tabBar()->tabRect(i);
    if (tabs->tabBar()->rect().contains(tab))
      testsupport::ClickTab(tabs, i);
    else
      tabs->setCurrentIndex(i);  // scrolled out of the bar: the same change a click makes
    // Lets the new page be shown and laid out before its children's visibility is read and visit
    // measures it.
    QApplication::processEvents();
    QList<QTabWidget*> inner;
    for (QTabWidget* t : tabs->currentWidget()->findChildren<QTabWidget*>()) {
      // findChildren returns tab widgets at any depth, so the climb finds the nearest one above.
      // Only those directly under this widget are kept; deeper ones are reached by the recursion
      // and would otherwise be walked twice.
      QWidget* p = t->parentWidget();
      while (p && !qobject_cast<QTabWidget*>(p)) p = p->parentWidget();
      if (p == tabs && t->isVisible()) inner << t;
    }
    // A page with visible inner tabs is not visited by itself, as its own controls are on screen
    // during the visits to the inner pages.
    if (inner.isEmpty()) visit();
    for (QTabWidget* t : inner) WalkTabs(t, visit);
  }
}

}  // namespace windowcheck
