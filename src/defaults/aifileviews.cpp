/*
 * Builds the two views of the default AI file, one as plain text and one as a tree, together with
 * the captions that go with them. The text view joins the lines it is given, while the tree view
 * walks the parsed lines, turning headers into top nodes and keys into their children. Some values
 * in the tree are replaced by the view's own texts.
 */
#include "aifileviews.h"

#include "defaultaifile.h"

namespace tavrin::defaults {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kSilverGrey(192, 192, 192);

// Passes the length along because a string_view need not end in a null character.
QString Text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace

CaptionLook LoadingCaption() { return {QStringLiteral(" LOADING DATA - PLEASE WAIT..."), kWhite, kRed}; }

CaptionLook CaptionAtRest(const QString& text) { return {text, kSilverGrey, kWhite}; }

TextViewModel BuildDefaultAIFileText() {
  QString text;
  // Every line gets its line end, the last one included.
  for (const QByteArray& line : ViewAIFileLines()) {
    text += QString::fromLatin1(line);
    text += QStringLiteral("\r\n");
  }
  return {text, CaptionAtRest(DefaultAIFileTextCaption)};
}

TreeViewModel BuildDefaultAIFileTree() {
  TreeViewModel model;
  model.caption = CaptionAtRest(DefaultAIFileTreeCaption);
  const std::span<const ValueChange> changes = ViewValueTexts();
  // Carries the latest header forward as the parent of the keys after it, so the lines have to
  // come in file order.
  QString section;
  for (const AILine& line : DefaultAIFileText()) {
    if (line.kind == AILineKind::Header) {
      section = Text(line.name);
      model.nodes.append({QString(), section, AITreeSectionText(section)});
    } else if (line.kind == AILineKind::Key) {
      // The file's value stands unless a change matches both section and key; with several matches
      // the last one wins. The gap adds blanks in front of either value: a gap of 3 adds two, a
      // gap of 1 none.
      QString value = Text(line.value);
      for (const ValueChange& c : changes)
        if (Text(c.section) == section && c.key == line.name) value = Text(c.value);
      // An extra blank after "=" shows after the dash as well.
      value.prepend(QString(line.gap - 1, QLatin1Char(' ')));
      const QString key = Text(line.name);
      model.nodes.append({section, AITreeNodeKey(section, key), AITreeKeyText(key, value)});
    }
  }
  return model;
}

QString AITreeNodeKey(const QString& section, const QString& key) {
  static const QStringList fuzzySections = {QStringLiteral("follow_line"),
                                            QStringLiteral("basic_line_transition"),
                                            QStringLiteral("abrupt_line_transition"),
                                            QStringLiteral("entering_pits"),
                                            QStringLiteral("approaching_pit_stall"),
                                            QStringLiteral("leaving_pits"),
                                            QStringLiteral("line_improvement"),
                                            QStringLiteral("entering_pit_stall"),
                                            QStringLiteral("leaving_pit_stall")};
  // The position in the list makes the suffix, so reordering it changes node keys. leaving_pits is
  // sixth, and its keys end in 6. follow_line gives 1 and an unlisted section gives 0 (indexOf
  // returns -1), and both leave the key bare.
  const qsizetype ordinal = fuzzySections.indexOf(section) + 1;
  return ordinal >= 2 ? key + QString::number(ordinal) : key;
}

QString AITreeSectionText(const QString& section) { return QStringLiteral("[ ") + section + QStringLiteral(" ]"); }

QString AITreeKeyText(const QString& key, const QString& valueText) {
  return key + QStringLiteral("  -  ") + valueText;
}

}  // namespace tavrin::defaults
