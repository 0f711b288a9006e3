#include "platform/settingsstore.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include "platform/files.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

namespace store = platform::settingsstore;
using testsupport::ReadBytes;
using testsupport::TempFolderTest;
using testsupport::WriteBytes;

const QString kApp = QStringLiteral("Brindlecove");

class SettingsStoreTest : public TempFolderTest {
 protected:
  QString StorePath() const { return Path(QStringLiteral("settings/Brindlecove.ini")); }
};

// Each text is written by the store and read back by the settings library; a
// store holding one value has the bytes the library itself would write.
TEST_F(SettingsStoreTest, TextsRoundTripThroughTheSettingsReader) {
  struct Case {
    QString section, key, value;
  };
  const Case cases[] = {
      {"Tavrin", "AIIniFile", "/home/user/My Games/Orvo/orvo_ai.ini"},
      {"Tavrin", "AIIniFile", "a, b,c"},
      {"Tavrin", "AIIniFile", "say \"hi\" \"there\""},
      {"Tavrin", "AIIniFile", "C:\\Games\\Orvo\\"},
      {"Tavrin", "AIIniFile", "a;b"},
      {"Tavrin", "AIIniFile", "a=b"},
      {"Tavrin", "AIIniFile", "#not a comment"},
      {"Tavrin", "AIIniFile", ";nor this"},
      {"Tavrin", "AIIniFile", "[not a section]"},
      {"Tavrin", "AIIniFile", "  padded  "},
      {"Tavrin", "AIIniFile", " "},
      {"Tavrin", "AIIniFile", ""},
      {"Tavrin", "AIIniFile", QStringLiteral("Grüße aus Åre, 東京 \U0001F3CE")},
      {"Tavrin", "AIIniFile", "@Variant(\\0\\0\\0\\x7f)"},
      {"Tavrin", "AIIniFile", "@@twice"},
      {"Tavrin", "AIIniFile", "@"},
      {"Tavrin", "AIIniFile",
       "line\nbreak\ttab\rreturn\x01\x1b"
       "12\x7f"
       "end"},
      {"Tavrin", "AIIniFile",
       QString::fromLatin1("nul\0"
                           "7f\0",
                           8)},
      {"Tavrin", "AIIniFile",
       "\x1f"
       "Face"},
      {"Tavrin", "With Blank & 'Sign'", "key needing escapes"},
      {"Tavrin", QStringLiteral("Größe/東"), "a key with a slash and letters beyond Latin-1"},
      {"General", "AIIniFile", "a section named General"},
      {"general", "AIIniFile", "and in lower case"},
      {"", "AIIniFile", "no section"},
      {"Sec tion%", "Key", "a section needing escapes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.toStdString() + " / " + c.key.toStdString() + " = " + c.value.toStdString());
    QFile::remove(StorePath());
    store::Save(kApp, c.section, c.key, c.value);
    EXPECT_EQ(store::Get(kApp, c.section, c.key), c.value);
    {
      QSettings reader(StorePath(), QSettings::IniFormat);
      EXPECT_EQ(reader.allKeys().size(), 1);
    }
    const QString libraryFile = Path(QStringLiteral("library.ini"));
    QFile::remove(libraryFile);
    {
      QSettings writer(libraryFile, QSettings::IniFormat);
      writer.setValue(c.section + QLatin1Char('/') + c.key, c.value);
    }
    if (c.section != QStringLiteral("general"))  // the library writes that one as "General"
      EXPECT_EQ(ReadBytes(StorePath()), ReadBytes(libraryFile));
  }

  // A rewrite of the same size within the clock's step is still noticed.
  for (int i = 0; i < 10; ++i) {
    const QString value = QString::number(i % 2);
    store::Save(kApp, QStringLiteral("Tavrin"), QStringLiteral("Flag"), value);
    ASSERT_EQ(store::Get(kApp, QStringLiteral("Tavrin"), QStringLiteral("Flag")), value);
  }
}

// A store edited by hand: the values changed, added and removed are the only
// bytes that change; comments, other sections, typed values and the file's
// line ends stay, and a key repeated in the file is changed everywhere.
TEST_F(SettingsStoreTest, AChangeKeepsEveryOtherByte) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\n' ? "LF" : "CR LF");
    auto lines = [&](std::initializer_list<const char*> list) {
      QByteArray text;
      for (const char* l : list) text += QByteArray(l) + eol;
      return text;
    };
    const QByteArray kept = lines({
        "; kept by hand",
        "[Vesk]",
        "AIIniFile = C:\\\\Games\\\\orvo_ai.ini   ; where the simulation is",
        "Geometry=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0w\\0\\0\\0\\x2\\0\\0\\x2\\x80)",
        "",
        "[Tavrin]",
        "FirstTime=True",
    });
    const QByteArray before = kept + lines({"AIOverwrite = 0", "Old=gone", "  AIOverwrite=0", "Größe=alt", "", "[Vesk]",
                                            "Window=@ByteArray(\\x1\\x2)"});
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("settings"))));
    WriteBytes(StorePath(), before);
    QVariant geometry;
    {
      QSettings reader(StorePath(), QSettings::IniFormat);
      geometry = reader.value(QStringLiteral("Vesk/Geometry"));
    }
    store::Save(kApp, {{"Tavrin", "AIOverwrite", "1"},
                       {"Tavrin", "AutoLogon", "a, b"},
                       {"Vesk", "New", "n"},
                       {"Tavrin", "Größe", "neu"},
                       {"VeskMerlin", "RunMerlinPrograms", "True"}});
    store::Delete(kApp, QStringLiteral("Tavrin"), QStringLiteral("Old"));
    store::Delete(kApp, QStringLiteral("Tavrin"), QStringLiteral("NeverStored"));
    EXPECT_EQ(ReadBytes(StorePath()),
              kept + lines({"AIOverwrite=1", "  AIOverwrite=1", "Gr%F6%DFe=neu", "AutoLogon=\"a, b\"", "", "[Vesk]",
                            "Window=@ByteArray(\\x1\\x2)", "New=n", "", "[VeskMerlin]", "RunMerlinPrograms=True"}));
    QSettings reader(StorePath(), QSettings::IniFormat);
    EXPECT_EQ(geometry, QVariantMap({{"w", 640}}));
    EXPECT_EQ(reader.value(QStringLiteral("Vesk/Geometry")), geometry);
    EXPECT_EQ(reader.value(QStringLiteral("Vesk/AIIniFile")).toString(), QStringLiteral("C:\\Games\\orvo_ai.ini"));
    EXPECT_EQ(reader.value(QStringLiteral("Tavrin/AIOverwrite")).toString(), QStringLiteral("1"));
    EXPECT_EQ(reader.value(QStringLiteral("Tavrin/AutoLogon")).toString(), QStringLiteral("a, b"));
    EXPECT_FALSE(reader.contains(QStringLiteral("Tavrin/Old")));
    EXPECT_EQ(reader.value(QStringLiteral("Tavrin/Größe")).toString(), QStringLiteral("neu"));
  }

  // A store without a line end at its end gets one before what is added.
  WriteBytes(StorePath(), "[Tavrin]\nFirstTime=True");
  store::Save(kApp, QStringLiteral("Tavrin"), QStringLiteral("AutoLogon"), QStringLiteral("1"));
  EXPECT_EQ(ReadBytes(StorePath()), "[Tavrin]\nFirstTime=True\nAutoLogon=1\n");
}

// A refused write or rename leaves the store as it was and names it; nothing
// but the store is left in its folder.
TEST_F(SettingsStoreTest, ARefusedChangeKeepsTheStoreAndNamesIt) {
  store::Save(kApp, QStringLiteral("Tavrin"), QStringLiteral("FirstTime"), QStringLiteral("False"));
  const QByteArray before = ReadBytes(StorePath());
  for (const platform::files::Op refused : {platform::files::Op::Write, platform::files::Op::Rename}) {
    platform::files::SetFaultRule([&](platform::files::Op op, const QString&) { return op == refused; });
    try {
      store::Save(kApp, {{"Tavrin", "FirstTime", "True"}, {"Tavrin", "AutoLogon", "1"}});
      ADD_FAILURE() << "a refused change went unnoticed";
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), platform::vb::ErrPermissionDenied);
      EXPECT_EQ(e.path(), StorePath());
    }
    platform::files::SetFaultRule({});
    EXPECT_EQ(ReadBytes(StorePath()), before);
    EXPECT_EQ(QDir(Path(QStringLiteral("settings"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Brindlecove.ini")});
    EXPECT_EQ(store::Get(kApp, QStringLiteral("Tavrin"), QStringLiteral("FirstTime")), QStringLiteral("False"));
  }
}

// Two running copies changing the store at once, each several hundred
// times: every change of both is kept (each change holds the store's lock).
TEST_F(SettingsStoreTest, TwoProcessesChangingTheStoreAtOnceKeepEveryChange) {
  constexpr int kChanges = 300;
  store::Save(kApp, QStringLiteral("Tavrin"), QStringLiteral("FirstTime"), QStringLiteral("False"));
  QProcess writers[2];
  for (int i = 0; i < 2; ++i) {
    writers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writers[i].start(QStringLiteral(TAVRIN_STORE_WRITER),
                     {Path(QStringLiteral("settings")), QStringLiteral("copy%1_").arg(i), QString::number(kChanges)});
  }
  for (QProcess& w : writers) {
    ASSERT_TRUE(w.waitForFinished(180'000));
    EXPECT_EQ(w.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(w.exitCode(), 0);
  }
  const QSettings reader(StorePath(), QSettings::IniFormat);
  int kept = 0;
  for (int i = 0; i < 2; ++i)
    for (int n = 0; n < kChanges; ++n)
      kept += reader.value(QStringLiteral("Race/copy%1_%2").arg(i).arg(n)).toString() == QString::number(n);
  EXPECT_EQ(kept, 2 * kChanges);
  EXPECT_EQ(reader.value(QStringLiteral("Tavrin/FirstTime")).toString(), QStringLiteral("False"));
  EXPECT_EQ(QDir(Path(QStringLiteral("settings"))).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Brindlecove.ini")});
}

// A lock file this user cannot open (another user's run under umask 077, or
// one of theirs still at work) may be held: it is never replaced. The change
// waits, is refused naming the lock file, and nothing changes. As root the
// change is made by a copy running as another user; otherwise the lock file is
// closed to its owner too.
TEST_F(SettingsStoreTest, ALockFileThisUserCannotOpenIsNeverReplaced) {
  store::Save(kApp, QStringLiteral("Tavrin"), QStringLiteral("FirstTime"), QStringLiteral("False"));
  const QByteArray before = ReadBytes(StorePath());
  const QString lock = store::LockFile(kApp);
  WriteBytes(lock, "");
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOtherUser = 65534;
  const auto chownTo = [](const QString& path, uid_t uid) {
    return ::chown(QFile::encodeName(path).constData(), uid, gid_t(uid)) == 0;
  };
  ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), root ? 0600 : 0000), 0);
  struct stat held {};
  ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &held), 0);
  // The copy that makes the change, where that user may run it.
  const QString writer = Path(QStringLiteral("writer"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_STORE_WRITER), writer));
  if (root)
    for (const QString& path : {dir_.path(), Path(QStringLiteral("settings")), StorePath(), writer})
      ASSERT_TRUE(chownTo(path, kOtherUser)) << path.toStdString();
  QProcess change;
  change.setChildProcessModifier([root] {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
      ::_exit(126);
  });
  change.start(writer, {Path(QStringLiteral("settings")), QStringLiteral("after_"), QStringLiteral("1")});
  ASSERT_TRUE(change.waitForFinished(120'000));
  EXPECT_EQ(change.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(change.exitCode(), 1) << "the change was made beside a lock that may be held";
  const QString said = QString::fromLocal8Bit(change.readAllStandardError());
  EXPECT_TRUE(said.contains(QDir::toNativeSeparators(lock))) << said.toStdString();
  EXPECT_EQ(ReadBytes(StorePath()), before);
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, held.st_ino) << "the lock file was replaced";
}

}  // namespace
