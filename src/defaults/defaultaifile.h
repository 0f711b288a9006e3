#pragma once
// The simulation's default global AI file, carried as data: one table of its
// 326 lines, the descriptions after the ";", and the one layout in which the
// program writes a global AI file whole. New AI files, the file-type
// templates and the viewer's text and tree all render from this table.
#include <QByteArray>
#include <QList>
#include <QString>
#include <span>
#include <string_view>

namespace tavrin::defaults {

enum class AILineKind {
  Star,         // "; " and 37 asterisks
  Banner,       // "; MAIN AI PARAMETERS" and its two siblings
  SubBanner,    // "; GLOBAL SCALING" and the other group titles of driver_modeling
  Header,       // "[ behavior ]"
  Key,          // key = value, blanks, "; " and the description
  Alternative,  // a key line behind ";": a value kept for reference, never read
  Blank,
};

struct AILine {
  AILineKind kind;
  std::string_view name;     // banner or group title, section name, or key
  std::string_view value;    // the value text exactly as written
  int column = 45;           // column of the comment's ";" (the line's first character is column 1)
  int gap = 1;               // blanks between "=" and the value text
  std::string_view comment;  // empty: the key's own description
};

// The 326 lines in file order.
std::span<const AILine> DefaultAIFileText();

// The description of a key: one text per key name, the same in every section.
// Empty for a name the file does not hold.
std::string_view KeyDescription(std::string_view key);

// The fifteen section names in file order.
QList<QByteArray> AISectionNames();

enum class HeaderForm {
  Spaced,   // "[ behavior ]": new files and the views
  Compact,  // "[behavior]": templates, like working copies
};

// A value text that replaces the default one in the key line of one section.
struct ValueChange {
  std::string_view section;
  std::string_view key;
  std::string_view value;
  // Column of the ";" with the new value; 0 keeps the default line's blanks,
  // so the ";" moves with the length of the value.
  int column = 0;
};

// The file's lines (without line ends) with the given headers and values.
QList<QByteArray> RenderAIFile(HeaderForm headers, std::span<const ValueChange> changes);

// A new global AI file: the table unchanged.
QList<QByteArray> NewAIFileLines();

// The five value texts that the text view, the tree and the templates spell
// with other decimals than a new file does (the same numbers).
std::span<const ValueChange> ViewValueTexts();

// The default file as the viewer shows it and as the templates start from it.
QList<QByteArray> ViewAIFileLines();

// Writes the lines, each followed by CR LF, to a temporary file in the target's
// folder and renames it into place: the target is either the old file or the
// whole new one. Raises platform::vb::Error (76 missing folder, 70 refused, 61 no room).
void WriteTextLines(const QString& path, const QList<QByteArray>& lines);

// Writes the default global AI file, as a new file holds it, to the path.
// Raises platform::vb::Error as WriteTextLines does.
void WriteDefaultAIFile(const QString& path);

}  // namespace tavrin::defaults
