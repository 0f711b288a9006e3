#include "windowcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <functional>

#include "app/controls.h"
#include "app/resources.h"
#include "support/input.h"

namespace windowcheck {

namespace {

// A control of the design, not a part Qt builds inside one of its widgets.
bool IsControl(const QWidget* w, const QWidget* window) {
  const QString name = w->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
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

QRect InWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

bool ShowsText(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return !g->title().isEmpty();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

double Points(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0; }

bool ComboTextFits(const QComboBox* c) {
  if (c->currentText().isEmpty()) return true;
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  return c->fontMetrics().horizontalAdvance(c->currentText()) <= field.width();
}

// A word-wrapped label's lines inside its rectangle, and no word wider than it.
bool WrappedTextFits(const QLabel* l) {
  if (!l->wordWrap() || l->text().isEmpty() ||
      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
    return true;
  const QRect room = l->contentsRect();
  if (l->textFormat() == Qt::RichText) return l->heightForWidth(room.width()) <= room.height();
  const QRect needs = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                    int(l->alignment()) | Qt::TextWordWrap, l->text());
  return needs.width() <= room.width() && needs.height() <= room.height();
}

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
  if (Points(menu->font()) < kReadablePoints - 0.01) fault(menu, QStringLiteral("font of %1 pt").arg(Points(menu->font())));
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QRect g = menu->actionGeometry(a);
    QString text = a->text();
    text.replace(QStringLiteral("&&"), QChar(1)).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    if (!menu->rect().contains(g) || menu->fontMetrics().horizontalAdvance(text) > g.width())
      fault(menu, QStringLiteral("entry \"%1\" cut").arg(text));
  }
}

// A plain coloured bar is a button only through its word: without one it says
// nothing, and without focus the keyboard never reaches it.
bool IsPlainBar(const tavrin::PictureControl* p) {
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
  if (!(bar->focusPolicy() & Qt::TabFocus)) fault(w, QStringLiteral("plain bar that Tab never reaches"));
}

}  // namespace

QStringList Faults(QWidget* window, std::span<const Overlay> overlays) {
  QStringList faults;
  const QString where = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                       : window->objectName();
  auto fault = [&](const QWidget* w, const QString& what) {
    faults << QStringLiteral("%1: %2: %3").arg(where, w->objectName(), what);
  };
  if (auto* menu = qobject_cast<QMenu*>(window)) MenuFaults(menu, fault);
  const QRect windowRect = window->rect();
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || !IsControl(w, window) || w->size().isEmpty()) continue;
    const QRect r = InWindow(w, window);
    if (!windowRect.contains(r)) {
      fault(w, QStringLiteral("leaves the window (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    } else {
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
    if (IsDecoration(w)) continue;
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

void WalkTabs(QTabWidget* tabs, const std::function<void()>& visit) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
    const QRect tab = tabs->tabBar()->tabRect(i);
    if (tabs->tabBar()->rect().contains(tab))
      testsupport::ClickTab(tabs, i);
    else
      tabs->setCurrentIndex(i);  // scrolled out of the bar: the same change a click makes
    QApplication::processEvents();
    QList<QTabWidget*> inner;
    for (QTabWidget* t : tabs->currentWidget()->findChildren<QTabWidget*>()) {
      QWidget* p = t->parentWidget();
      while (p && !qobject_cast<QTabWidget*>(p)) p = p->parentWidget();
      if (p == tabs && t->isVisible()) inner << t;
    }
    if (inner.isEmpty()) visit();
    for (QTabWidget* t : inner) WalkTabs(t, visit);
  }
}

}  // namespace windowcheck
