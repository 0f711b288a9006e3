#pragma once
// The one hook of files::WriteAtomic: told of every file it has just put in
// place, with the path as given, the bytes and the new file's device and inode
// (the program keeps what it last wrote into its working copies).
#include <QByteArray>
#include <QString>
#include <functional>

namespace platform::files {

using WrittenHook = std::function<void(const QString& path, const QByteArray& bytes, quint64 device, quint64 inode)>;
// An empty hook clears it.
void SetWrittenHook(WrittenHook hook);

}  // namespace platform::files
