#pragma once
// The 27 file types (speed by caution by reliability) and their AI templates
// "veskft_<speed>_<caution>_<reliability>.ini" in the simulation folder: the
// default AI file with compact headers and ten values set by the type.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/vb.h"

namespace tavrin::defaults {

// Speed "f", "a", "s"; caution "ag", "a", "c"; reliability "h", "a", "l".
struct FileTypeCodes {
  QString speed;
  QString caution;
  QString reliability;
  bool operator==(const FileTypeCodes&) const = default;
};

// The 27 types in the order their templates are tested and listed.
QList<FileTypeCodes> AllFileTypes();

bool IsValidFileType(const FileTypeCodes& codes);

// "veskft_f_ag_h.ini".
QString FileTypeTemplateName(const FileTypeCodes& codes);
// The folder (ending in "/") + the name; an existing file whose name differs
// only in letter case is that template (the folder may come from a Windows
// installation).
QString FileTypeTemplatePath(const QString& folder, const FileTypeCodes& codes);

// " Fast, Aggressive, High Reliability", as the file-type lists show it.
QString FileTypeDisplayText(const FileTypeCodes& codes);
std::optional<FileTypeCodes> FileTypeFromDisplayText(const QString& text);

// The template's 326 lines. Raises platform::vb::Error 5 for a code outside its set.
QList<QByteArray> FileTypeTemplateLines(const FileTypeCodes& codes);

// Writes (or replaces) one template in the folder, whole or not at all.
// Raises platform::vb::Error (5 for an unknown code, 76 for no folder).
void WriteFileTypeTemplate(const QString& folder, const FileTypeCodes& codes);

// Writes every missing template into the folder; an existing one is left as
// it is, whatever it holds, and a template that could not be written whole is
// not left behind. The remaining templates are still tried after a failure.
struct TemplateSetResult {
  bool allThere = true;                             // all 27 exist afterwards
  std::optional<platform::vb::Error> firstFailure;  // to report once for the set
};
TemplateSetResult CreateFileTypeTemplates(const QString& folder);

}  // namespace tavrin::defaults
