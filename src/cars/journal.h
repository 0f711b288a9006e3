#pragma once
// What the car manager's two journals share: the install's (and removal's)
// journal in the cars folder and the car folder swap's journal beside the car
// folder each keep their own plan and phases, and both are proven by a record
// in the settings store that a file planted in the cars folder cannot write.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::cars::journal {

// A random token of up to 32 hex digits that names one run.
QString NewToken();

// A marker file in a folder holds the token of the run that made the folder.
void Mark(const QString& folder, const QString& marker, const QString& token);
// Whether the folder is a real folder (no link) whose marker (no link) holds the token.
bool Marked(const QString& folder, const QString& marker, const QString& token);
// Whether the folder carries a marker of ours at all: a plain file holding a token.
bool CarriesMarker(const QString& folder, const QString& marker);

// The journal's lines, written whole and flushed.
void WriteLines(const QString& path, const QList<QByteArray>& lines);
// One line added at the end and flushed: progress costs the same at every step.
void AppendLine(const QString& path, const QByteArray& line);
// The whole lines of the file; a last line a stop cut short is left out.
QList<QByteArray> ReadLines(const QString& path);

// A digest of a plan's lines, as recorded.
QString Digest(const QList<QByteArray>& lines);

// The proof of a journal in the settings store: fields written before the
// journal they prove, forgotten after it goes.
void Record(const QString& key, const QStringList& fields);
QStringList Recorded(const QString& key);
void Forget(const QString& key);

// Sets a journal that is not to be followed aside (renamed with "-refused"
// after its name, replacing an earlier one; deleted when it cannot be
// renamed), forgets its record, and returns the name it was given.
QString SetAside(const QString& path, const QString& recordKey);

}  // namespace tavrin::cars::journal
