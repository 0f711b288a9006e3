// Every caption the window shows fits its control: buttons, check and option
// boxes, one-line labels and frame titles, on every page built so far.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "mainwindow_fixture.h"

namespace mainwindowtest {
namespace {

QString Shown(QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// What does not fit, as "object: text (needs N, has M)".
QStringList CutCaptions(QWidget* root) {
  QStringList cut;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    int needs = 0, has = 0;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
      text = b->text();
      needs = b->sizeHint().width();
      if (qobject_cast<QPushButton*>(w)) needs -= 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin) - 4;
      has = b->width();
    } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty() &&
                                                    l->textFormat() != Qt::RichText) {
      text = l->text();
      needs = l->fontMetrics().horizontalAdvance(text.split(QLatin1Char('\n')).first());
      has = l->contentsRect().width();
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
      text = g->title();
      needs = g->fontMetrics().horizontalAdvance(Shown(text)) + 8;
      has = g->width();
    } else {
      continue;
    }
    if (needs > has)
      cut << QStringLiteral("%1 %2: \"%3\" (needs %4, has %5)")
                 .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
                 .arg(needs)
                 .arg(has);
  }
  return cut;
}

class CaptionsTest : public MainWindowTest {};

TEST_F(CaptionsTest, EveryCaptionOfTheWindowFitsItsControl) {
  frmAI& w = StartAndLoad();
  const QStringList cut = CutCaptions(&w);
  EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace mainwindowtest
