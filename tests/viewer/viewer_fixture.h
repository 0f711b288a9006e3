#pragma once
// The main window on a demo simulation with the eleven factory circuits,
// showing the "Comparison Tree(s)" page; helpers to read its trees and
// caption boxes.
#include <QTreeWidget>

#include "app/twips.h"
#include "support/input.h"
#include "tracks/tracks_fixture.h"
#include "viewer/viewer.h"

namespace viewertest {

using namespace tavrin;
using testsupport::Choose;

inline const QColor kSilver(192, 192, 192);
inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QString kLoading = QStringLiteral(" LOADING DATA - PLEASE WAIT...");

class ViewerTest : public trackstest::TracksWindowTest {
 protected:
  frmAI& Open() {
    AddFactoryTracks();
    frmAI& w = StartAndLoad();
    w.show();
    testsupport::ClickTab(w.tabDrivers(0), 2);
    testsupport::ClickTab(w.tabDrivers(4), 3);
    return w;
  }

  static int Count(const QTreeWidget* t) {
    int n = 0;
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* i) {
      ++n;
      for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
    return n;
  }
  // The node of that key (its item data), or null.
  static QTreeWidgetItem* Node(const QTreeWidget* t, const QString& key) {
    const auto found = t->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* i : found)
      if (i->data(0, Qt::UserRole).toString() == key) return i;
    return nullptr;
  }
  static bool AnyExpanded(const QTreeWidget* t) {
    for (QTreeWidgetItem* i : t->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
      if (i->isExpanded()) return true;
    return false;
  }
  QString NodeText(int tree, const QString& key) const {
    QTreeWidgetItem* i = Node(window->trv(tree), key);
    return i ? i->text(0) : QStringLiteral("<none>");
  }
  QString Caption(int box) const { return window->txt(box)->text(); }
  QColor Back(int box) const { return window->txt(box)->palette().color(QPalette::Base); }
  QColor Fore(int box) const { return window->txt(box)->palette().color(QPalette::Text); }
  // The caption's text in its finished look.
  void ExpectFinished(int box, const QString& text) const {
    EXPECT_EQ(Caption(box), text);
    EXPECT_EQ(Back(box), kSilver);
    EXPECT_EQ(Fore(box), kWhite);
  }
  void Pick(int list, const QString& text) { ASSERT_TRUE(Choose(window->cbo(list), text)) << text.toStdString(); }
  // A choice made by code: it raises the same handling, and nothing chooses again after it
  // (Choose repeats a choice that the handling took back).
  void Select(int list, const QString& text) { window->cbo(list)->setCurrentIndex(window->cbo(list)->findText(text)); }
  // A panel's kind and source, each chosen as a user does.
  void Show(int panel, const QString& kind, const QString& source) {
    Pick(panel == 0 ? 6 : 7, kind);
    if (!source.isEmpty()) Pick(panel == 0 ? 4 : 5, source);
  }
  QString TextShown() const { return window->txtMultiLine(6)->toPlainText(); }
  bool TextVisible() const { return !window->txtMultiLine(6)->isHidden(); }
  static QRect Twips(const QWidget* c) { return twips::Rect(c); }
  QStringList Items(int list) const { return ListTexts(list); }
};

}  // namespace viewertest
