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

// Asked before files::WriteAtomic writes anything, with the path as given and
// whether the write follows a link there; it refuses a write by throwing (a
// vb::Error naming the path). An empty guard clears it.
using WriteGuard = std::function<void(const QString& path, bool throughLink)>;
void SetWriteGuard(WriteGuard guard);

}  // namespace platform::files
