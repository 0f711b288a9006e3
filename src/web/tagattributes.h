#pragma once
// libxml2's HTML parser checks each new attribute of a start tag against all
// the earlier ones, so one tag of many attributes costs their square; the
// builder reads only a few attributes of any element.
#include <QByteArray>

namespace tavrin::web {

// The attributes of one start tag that reach the parser; later ones are dropped.
inline constexpr int kMaxTagAttributes = 256;

// The markup with every attribute of a start tag after its first `most`
// dropped (with the blanks before it), in one linear pass that reads tags as
// HTML does: "<" and a letter start a tag; a name runs to a blank, "=", ">"
// or "/"; a value is quoted with '"' or "'" (and may hold ">") or runs to a
// blank or ">". Comments, and the text of script and style, are copied as they
// are. Markup with no tag over the bound comes back as it is, not copied; the
// result is never longer than the markup.
QByteArray DropAttributesPast(const QByteArray& html, int most = kMaxTagAttributes);

}  // namespace tavrin::web
