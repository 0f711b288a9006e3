#pragma once
// The budget of a fetched web page: the text layout takes time that grows
// faster than the page with its element count and above all its nesting, so a
// page over the budget is never laid out and the pane says why instead.
#include <QString>
#include <QStringView>

namespace tavrin::web {

inline constexpr qsizetype kMaxPageElements = 20000;
inline constexpr int kMaxPageNesting = 200;
inline constexpr qsizetype kMaxPageCharacters = 2 * 1024 * 1024;

struct PageShape {
  qsizetype elements = 0;  // start tags
  int nesting = 0;         // the deepest run of open elements
};

// Counts a page's elements and its deepest nesting in one pass, without
// parsing it: elements without content ("br", "img", ...) and those whose end
// tag may be left out ("p", "li", "td", ...) open no level, and the text of
// comments, scripts and styles is skipped. An end tag closes one level.
PageShape MeasurePage(QStringView html);

// Empty when the page fits the budget; else the reason it is not shown.
QString PageBudgetRefusal(QStringView html);

}  // namespace tavrin::web
