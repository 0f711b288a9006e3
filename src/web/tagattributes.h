#pragma once
// libxml2's HTML parser checks each new attribute of a start tag against all
// the earlier ones, so one tag of many attributes costs their square; the
// builder reads only a few attributes of any element.
#include <QByteArray>
#include <QList>

namespace tavrin::web {

// The attributes of one start tag that reach the parser; later ones are dropped.
inline constexpr int kMaxTagAttributes = 256;

// The markup with every attribute of a start tag after its first `most`
// dropped (with all that follows them in the tag, up to its ">"; end tags at
// the start of the text of a script or style go too, and one inside it that
// only begins with its name becomes a blank), in one linear pass that reads the
// markup as libxml2's HTML parser (2.9) does, so that the parser never meets
// more: comments end at "-->" or "--!>"; document type declarations,
// processing instructions and end tags are passed over as far as the parser
// takes them; "<" and a letter start a tag; a name is up to 100 of the
// characters the parser takes in one (the rest of a longer one is the next
// name); a value is quoted with '"' or "'" (and may hold ">") or runs to a
// blank or ">"; what does not start a name is passed over to a blank or the
// tag's end, its quotes quoting nothing; the blanks are the parser's (a form
// feed is not one); malformed UTF-8 is read a byte at a time. The text of
// script and style is copied as it is, to its own end tag. Markup
// with no tag over the bound comes back as it is, not copied; the result is
// never longer than the markup.
QByteArray DropAttributesPast(const QByteArray& html, int most = kMaxTagAttributes);

// A start tag as the pass reads it: its name and its attributes' names, in
// lower case as the parser keeps them, each name once.
struct TagAsRead {
  QByteArray name;
  QList<QByteArray> attributes;
};
// Every start tag the pass reads in `html`, in order: where it finds elements
// and attributes, to hold against the parser's own reading.
QList<TagAsRead> StartTagsAsRead(const QByteArray& html);

// The most attributes one element holds when the parser has read `html` as
// the page builder has it read: what the bound is checked against.
int MostParsedAttributes(const QByteArray& html);

}  // namespace tavrin::web
