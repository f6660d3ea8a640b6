#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "DamagedPropertyLists.h"
#include "FullDisk.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "WarningCapture.h"

using kestrova::UserDefaults;
using kestrova::testing::FileSizeLimit;
using kestrova::testing::nodeKind;
using kestrova::testing::TinyFilesystem;
using kestrova::testing::WarningCapture;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// While it lives, the calling thread obeys file permissions even as root: the capabilities
// that let root write anywhere leave its effective set (capabilities belong to each thread,
// so the rest of the process keeps them) and come back at the end.
class FilePermissionsObeyed {
public:
    FilePermissionsObeyed() {
        if (geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        dropped = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~FilePermissionsObeyed() {
        if (!dropped) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, saved);
    }
    // Whether permissions now hold for this thread.
    bool active() const { return geteuid() != 0 || dropped; }

private:
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

class UserDefaultsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath("defaults.plist"); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(UserDefaultsFile, KindsStayApartAcrossARestart) {
    const QVariantList cities{QVariantMap{{"name", "Riyadh"}, {"lat", 24.7136}, {"id", qint64(108410)}}};
    {
        UserDefaults store(path());
        store.setObject(5, "int");
        store.setObject(-42, "negative");
        store.setObject(qint64(9007199254740993LL), "big");
        store.setObject(0.1, "real");
        store.setObject(2.0, "wholeReal");
        store.setObject(true, "bool");
        store.setObject(QString("5"), "text");
        store.setObject(QString::fromUtf8("الرياض"), "arabic");
        store.setObject(QByteArray("\x00\x01\xff", 3), "data");
        store.setObject(cities, "citiesList");
        store.setObject(QStringList{"ar-SA", "en"}, "AppleLanguages");
        ASSERT_TRUE(store.synchronize());
    }
    UserDefaults again(path());
    EXPECT_EQ(again.object("int").typeId(), QMetaType::LongLong);
    EXPECT_EQ(again.storedInteger("int"), 5);
    EXPECT_EQ(again.integer("negative"), -42);
    EXPECT_EQ(again.integer("big"), 9007199254740993LL);
    EXPECT_EQ(again.object("real").typeId(), QMetaType::Double);
    EXPECT_EQ(again.object("real").toDouble(), 0.1);  // exact, not a rounded decimal
    EXPECT_EQ(again.object("wholeReal").typeId(), QMetaType::Double);
    EXPECT_EQ(again.object("bool").typeId(), QMetaType::Bool);
    EXPECT_TRUE(again.object("bool").toBool());
    EXPECT_EQ(again.string("text"), QString("5"));
    EXPECT_EQ(again.string("arabic"), QString::fromUtf8("الرياض"));
    EXPECT_EQ(again.object("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
    ASSERT_TRUE(again.array("citiesList").has_value());
    const QVariantMap city = again.array("citiesList")->first().toMap();
    EXPECT_EQ(city.value("name").toString(), "Riyadh");
    EXPECT_EQ(city.value("lat").typeId(), QMetaType::Double);
    EXPECT_EQ(city.value("id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(again.array("AppleLanguages"), (QVariantList{"ar-SA", "en"}));

    // Typed readers answer only for their own kind.
    EXPECT_EQ(again.integer("real"), 0);
    EXPECT_EQ(again.integer("wholeReal"), 0);
    EXPECT_EQ(again.integer("text"), 0);
    EXPECT_EQ(again.integer("bool"), 0);
    EXPECT_EQ(again.integer("absent"), 0);
    EXPECT_FALSE(again.storedInteger("real").has_value());
    EXPECT_FALSE(again.string("int").has_value());
    EXPECT_FALSE(again.array("text").has_value());
    EXPECT_FALSE(again.dictionary("citiesList").has_value());
    EXPECT_FALSE(again.object("absent").isValid());
}

TEST_F(UserDefaultsFile, InvalidValueRemovesAndForeignKindsAreRefused) {
    UserDefaults store(path());
    store.setObject(3, "openCount");
    store.setObject(QVariant(), "openCount");
    EXPECT_FALSE(store.object("openCount").isValid());

    store.setObject(QString("kept"), "key");
    store.setObject(QPoint(1, 2), "key");                                   // no property-list form
    store.setObject(QVariantList{1, QDateTime::currentDateTime()}, "key");  // nor inside a list
    EXPECT_EQ(store.string("key"), QString("kept"));

    store.removeObject("key");
    ASSERT_TRUE(store.synchronize());
    EXPECT_TRUE(UserDefaults(path()).object("key").isNull());
}

TEST_F(UserDefaultsFile, UnsynchronizedChangesAreWrittenByTheDestructor) {
    { UserDefaults(path()).setObject(7, "openCount"); }
    EXPECT_EQ(UserDefaults(path()).integer("openCount"), 7);
}

TEST_F(UserDefaultsFile, UnsynchronizedChangesAreWrittenSoonOnTheirOwn) {
    UserDefaults store(path());
    store.setObject(QString("Jeddah"), "LastChoosenCity");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path()); }, 5000));
    EXPECT_EQ(UserDefaults(path()).string("LastChoosenCity"), QString("Jeddah"));
}

TEST_F(UserDefaultsFile, ReadsAnXmlPropertyList) {
    writeAll(path(), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>PrayerMethod</key><integer>4</integer>
  <key>timeAlarmAM</key><false/>
  <key>elevations</key><dict><key>24.71,46.68</key><string>612</string></dict>
</dict></plist>)");
    UserDefaults store(path());
    EXPECT_EQ(store.integer("PrayerMethod"), 4);
    EXPECT_EQ(store.object("timeAlarmAM").typeId(), QMetaType::Bool);
    EXPECT_EQ(store.dictionary("elevations")->value("24.71,46.68").toString(), "612");
}

TEST_F(UserDefaultsFile, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const QByteArray good = kestrova::PropertyList::serialize({{"openCount", qint64(3)}});
    const QList<QByteArray> broken = {
        "not a property list",
        good.left(good.size() / 2),  // a binary list cut short
        QByteArray(),                // an empty file
        R"(<?xml version="1.0"?><plist version="1.0"><array><integer>1</integer></array></plist>)",
        // A NUL inside a text or a key: the property-list library would abort on them.
        readAll(KESTROVA_FIXTURES_DIR "/plist/nul-in-text.plist"),
        readAll(KESTROVA_FIXTURES_DIR "/plist/nul-in-key.plist"),
        readAll(KESTROVA_FIXTURES_DIR "/plist/nul-in-ascii-text.plist"),
        readAll(KESTROVA_FIXTURES_DIR "/plist/nul-in-xml-text.plist"),
        readAll(KESTROVA_FIXTURES_DIR "/plist/nul-in-xml-key.plist"),
        // Nesting that overflowed the library's stack, a cycle and references that multiply.
        kestrova::testing::nestedXml(200000),
        kestrova::testing::quotedNestingXml(200000),
        kestrova::testing::nestedBinary(100000),
        kestrova::testing::cyclicBinary(),
        kestrova::testing::doublingBinary(21),
        // A well-formed list past the size bound.
        kestrova::PropertyList::serialize({{"data", QByteArray(kestrova::PropertyList::maxFileBytes, 'x')}}),
    };
    for (const QByteArray& bytes : broken) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeAll(path(), bytes);
        {
            UserDefaults store(path());
            EXPECT_FALSE(store.object("openCount").isValid());
            EXPECT_FALSE(QFile::exists(path()));
            const QStringList aside = QDir(dir.path()).entryList({"defaults.plist.corrupt-*"}, QDir::Files);
            ASSERT_EQ(aside.size(), 1) << bytes.left(200).toStdString();
            EXPECT_EQ(readAll(dir.filePath(aside.first())), bytes);
            store.setObject(1, "openCount");
            ASSERT_TRUE(store.synchronize());
        }
        EXPECT_EQ(UserDefaults(path()).integer("openCount"), 1);
    }
}

// Something else than a regular file where the store should be is never read: a FIFO held the
// start until something wrote to it, /dev/zero filled the memory. The name is moved aside as
// it is (the link itself, the FIFO itself, nothing they lead to is touched) and the new store
// is a regular file in its place.
TEST_F(UserDefaultsFile, StoreThatIsNoRegularFileIsMovedAsideUnread) {
    const struct {
        const char* name;
        std::function<bool(const QString& path, const QString& folder)> make;
        char kept;  // what the kept name is
    } cases[] = {
        {"FIFO", [](const QString& path, const QString&) { return kestrova::testing::makeFifo(path); }, 'p'},
        {"link to /dev/zero",
         [](const QString& path, const QString&) {
             return kestrova::testing::makeSymlink("/dev/zero", path);
         },
         'l'},
        {"link to a FIFO",
         [](const QString& path, const QString& folder) {
             return kestrova::testing::makeFifo(folder + "/fifo") &&
                    kestrova::testing::makeSymlink(folder + "/fifo", path);
         },
         'l'},
    };
    const auto asideNames = [this] {
        return QDir(dir.path()).entryList({"defaults.plist.corrupt-*"}, QDir::AllEntries | QDir::System);
    };
    for (const auto& c : cases) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        ASSERT_TRUE(c.make(path(), dir.path())) << c.name;
        {
            UserDefaults store(path());
            EXPECT_FALSE(store.object("openCount").isValid()) << c.name;
            ASSERT_EQ(asideNames().size(), 1) << c.name;
            EXPECT_EQ(nodeKind(dir.filePath(asideNames().first())), c.kept) << c.name;
            store.setObject(1, "openCount");
            ASSERT_TRUE(store.synchronize()) << c.name;
        }
        EXPECT_EQ(nodeKind(path()), 'f') << c.name;
        EXPECT_EQ(UserDefaults(path()).integer("openCount"), 1) << c.name;
        if (QFileInfo::exists(dir.filePath("fifo"))) {
            EXPECT_EQ(nodeKind(dir.filePath("fifo")), 'p') << c.name;
        }
    }
    EXPECT_EQ(nodeKind("/dev/zero"), 'c');
}

// A link to a regular store is followed: read through it, written through it, kept a link.
TEST_F(UserDefaultsFile, StoreBehindASymbolicLinkIsReadAndWrittenThroughIt) {
    const QString target = dir.filePath("elsewhere.plist");
    writeAll(target, kestrova::PropertyList::serialize({{"openCount", qint64(3)}}));
    ASSERT_TRUE(kestrova::testing::makeSymlink(target, path()));
    {
        UserDefaults store(path());
        EXPECT_EQ(store.integer("openCount"), 3);
        store.setObject(4, "openCount");
        ASSERT_TRUE(store.synchronize());
    }
    EXPECT_EQ(nodeKind(path()), 'l');
    EXPECT_EQ(UserDefaults(target).integer("openCount"), 4);
}

// A second unreadable file in the same second gets a name of its own: the first kept copy
// stays as it was.
TEST_F(UserDefaultsFile, TwoCorruptFilesInARowLeaveTwoKeptCopies) {
    const QList<QByteArray> broken = {"first broken file", "second broken file"};
    for (const QByteArray& bytes : broken) {
        writeAll(path(), bytes);
        UserDefaults store(path());
        EXPECT_FALSE(QFile::exists(path()));
        store.setObject(1, "openCount");
        ASSERT_TRUE(store.synchronize());
    }
    writeAll(path(), broken.first());  // the same bytes again are still kept apart
    UserDefaults(path()).synchronize();
    QList<QByteArray> kept;
    for (const QString& name : QDir(dir.path()).entryList({"defaults.plist.corrupt-*"}, QDir::Files))
        kept.append(readAll(dir.filePath(name)));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{"first broken file", "first broken file", "second broken file"}));
}

TEST_F(UserDefaultsFile, FolderThatCannotBeCreatedFailsTheWrite) {
    writeAll(dir.filePath("blocker"), "a file where the folder should be");
    UserDefaults store(dir.filePath("blocker/Kestrova/defaults.plist"));
    store.setObject(1, "openCount");
    EXPECT_FALSE(store.synchronize());
}

TEST_F(UserDefaultsFile, ReadOnlyFolderFailsTheWriteAndKeepsTheOldFile) {
    {
        UserDefaults store(path());
        store.setObject(1, "openCount");
        ASSERT_TRUE(store.synchronize());
    }
    const QByteArray before = readAll(path());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    UserDefaults store(path());
    store.setObject(2, "openCount");
    bool written = true;
    {
        const FilePermissionsObeyed asAnyUser;
        ASSERT_TRUE(asAnyUser.active()) << "cannot give up the capabilities of root";
        written = store.synchronize();
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.plist"});
    // Once the folder can be written again the change goes out.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(path()).integer("openCount"), 2);
}

// A file-size limit makes every write past it fail as a full disk does, also for root.
TEST_F(UserDefaultsFile, FullDiskFailsTheWriteAndKeepsTheOldFile) {
    {
        UserDefaults store(path());
        store.setObject(1, "openCount");
        ASSERT_TRUE(store.synchronize());
    }
    const QByteArray before = readAll(path());
    UserDefaults store(path());
    store.setObject(QString(256 * 1024, QChar('x')), "big");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = store.synchronize();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.plist"});
    // Once there is room again the pending change goes out.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(path()).string("big")->size(), 256 * 1024);
}

// What a settings write on a full disk must not do: replace a good store with a short one.
// Two saved cities and a 7:30 AM reminder, the way the screens store them.
class UserDefaultsOnAFullDisk : public ::testing::Test {
protected:
    static QVariantList cities() {
        return {QVariantMap{{"name", QStringLiteral("Riyadh")}, {"lat", 24.7136}, {"lon", 46.6753}},
                QVariantMap{{"name", QStringLiteral("Jeddah")}, {"lat", 21.4858}, {"lon", 39.1925}}};
    }
    static void storeCitiesAndReminder(const QString& path) {
        UserDefaults store(path);
        store.setObject(cities(), "citiesList");
        store.setObject(7, "timeAlarmH");
        store.setObject(30, "timeAlarmM");
        store.setObject(0, "timeAlarmAM");
        ASSERT_TRUE(store.synchronize());
    }
    // A later launch finds what was stored before the failed write.
    static void expectCitiesAndReminder(const QString& path) {
        const UserDefaults next(path);
        EXPECT_EQ(next.array("citiesList"), cities());
        EXPECT_EQ(next.integer("timeAlarmH"), 7);
        EXPECT_EQ(next.integer("timeAlarmM"), 30);
        EXPECT_EQ(next.storedInteger("timeAlarmAM"), 0);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"defaults.plist"});
    }
};

TEST_F(UserDefaultsOnAFullDisk, AFullTmpfsKeepsTheSavedCitiesAndTheReminderTime) {
    TinyFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.refusal().toStdString();
    const QString path = disk.filePath("Kestrova/defaults.plist");
    storeCitiesAndReminder(path);
    const QByteArray before = readAll(path);
    ASSERT_TRUE(disk.fill());

    bool written = true;
    QStringList warnings;
    {
        UserDefaults store(path);
        const WarningCapture capture;
        store.setObject(4, "PrayerMethod");
        written = store.synchronize();
        warnings = capture.messages("kestrova.platform");
    }
    std::printf("full 64 KiB tmpfs: synchronize() %s; defaults.plist %lld bytes before, %lld after\n",
                written ? "true" : "false", qlonglong(before.size()), qlonglong(QFile(path).size()));
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), before);
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.first().startsWith("UserDefaults: could not write"))
        << warnings.first().toStdString();
    // The warning names the file and the failure, never what is stored.
    for (const QString& warning : warnings) EXPECT_FALSE(warning.contains("Riyadh")) << warning.toStdString();

    disk.release();
    expectCitiesAndReminder(path);
}

// The same without a filesystem of its own: the kernel cuts the write of the new file short.
TEST_F(UserDefaultsOnAFullDisk, AShortWriteKeepsTheSavedCitiesAndTheReminderTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.plist");
    storeCitiesAndReminder(path);
    const QByteArray before = readAll(path);

    UserDefaults store(path);
    store.setObject(4, "PrayerMethod");
    bool written = true;
    {
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.isActive());
        written = store.synchronize();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), before);
    expectCitiesAndReminder(path);
    // The change is still pending and goes out once the write can be finished.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(path).integer("PrayerMethod"), 4);
}

TEST(UserDefaultsStandard, LivesInTheUsersConfigFolder) {
    UserDefaults::setStandardPathForTesting({});
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestrova/defaults.plist";
    EXPECT_EQ(UserDefaults::standard().filePath(), expected);

    QTemporaryDir dir;
    UserDefaults::setStandardPathForTesting(dir.filePath("other.plist"));
    EXPECT_EQ(UserDefaults::standard().filePath(), dir.filePath("other.plist"));
    UserDefaults::standard().setObject(1, "rated1");
    UserDefaults::setStandardPathForTesting({});  // the replaced store writes what it had
    EXPECT_EQ(UserDefaults(dir.filePath("other.plist")).integer("rated1"), 1);
    EXPECT_EQ(UserDefaults::standard().filePath(), expected);
}

TEST_F(UserDefaultsFile, WritesFromAWorkerThreadAreKeptAndWrittenSoon) {
    UserDefaults store(path());
    std::unique_ptr<QThread> worker(QThread::create([&store] {
        for (int i = 0; i < 200; ++i) store.setObject(i, QString("key%1").arg(i));
        store.setObject(QVariantMap{{"24.71,46.68", "612"}}, "elevations");
    }));
    worker->start();
    for (int i = 0; i < 200; ++i) (void)store.integer(QString("key%1").arg(i % 50));  // reads meanwhile
    ASSERT_TRUE(worker->wait(10000));
    // The debounced write is carried out by the main thread's event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path()); }, 5000));
    UserDefaults again(path());
    EXPECT_EQ(again.integer("key199"), 199);
    EXPECT_EQ(again.dictionary("elevations")->value("24.71,46.68").toString(), "612");
}

TEST_F(UserDefaultsFile, QuittingWritesPendingChanges) {
    UserDefaults store(path());
    store.setObject(QString("Dammam"), "LastChoosenCity");
    ASSERT_FALSE(QFile::exists(path()));
    // What QCoreApplication::exec() emits on its way out.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(UserDefaults(path()).string("LastChoosenCity"), QString("Dammam"));
}

// A launch that stores what is already there must not touch the file; a value of another
// kind is a change even where QVariant calls the two equal.
TEST_F(UserDefaultsFile, StoringTheStoredValueAgainWritesNothing) {
    const QVariantMap city{{"name", "Riyadh"}, {"lat", 24.0}, {"lon", 46.6753}};
    UserDefaults store(path());
    store.setObject(9, "timeAlarmH");
    store.setObject(QVariantList{city}, "citiesList");
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(QFile::remove(path()));

    store.setObject(qint64(9), "timeAlarmH");
    store.setObject(QVariantList{QVariantMap{{"lon", 46.6753}, {"lat", 24.0}, {"name", "Riyadh"}}}, "citiesList");
    ASSERT_TRUE(store.synchronize());
    EXPECT_FALSE(QFile::exists(path()));

    const struct {
        const char* what;
        QVariant value;
        QString key;
    } changes[] = {
        {"integer to real", 9.0, "timeAlarmH"},
        {"real to bool", true, "timeAlarmH"},
        {"a real inside a list becomes an integer", QVariantList{QVariantMap{{"name", "Riyadh"}, {"lat", 24}, {"lon", 46.6753}}}, "citiesList"},
        {"a list one longer", QVariantList{QVariantMap{{"name", "Riyadh"}, {"lat", 24}, {"lon", 46.6753}}, QVariantMap{}}, "citiesList"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        store.setObject(change.value, change.key);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(QFile::exists(path()));
        EXPECT_EQ(UserDefaults(path()).object(change.key).typeId(), store.object(change.key).typeId());
        ASSERT_TRUE(QFile::remove(path()));
    }
}

// Inside the event loop too, synchronize() writes at once and says whether it could; plain
// setters wait for the debounced write.
TEST_F(UserDefaultsFile, SynchronizeInTheEventLoopWritesAtOnceAndSettersWait) {
    UserDefaults store(path());
    bool setterWroteAtOnce = true, synchronized = false;
    QVariant onDisk, notYetOnDisk = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        store.setObject(9, "timeAlarmH");
        setterWroteAtOnce = QFile::exists(path());
        synchronized = store.synchronize();
        onDisk = UserDefaults(path()).object("timeAlarmH");
        store.setObject(1, "openCount");
        notYetOnDisk = UserDefaults(path()).object("openCount");
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(setterWroteAtOnce);
    EXPECT_TRUE(synchronized);
    EXPECT_EQ(onDisk, QVariant(qint64(9)));
    EXPECT_FALSE(notYetOnDisk.isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return UserDefaults(path()).storedInteger("openCount") == 1; }, 5000));
}

// A folder that cannot be written, played through the opening seam so that it holds for
// root too: synchronize() inside a running event loop says false, the old file stays, and
// the change goes out once writing works again.
TEST_F(UserDefaultsFile, SynchronizeInTheEventLoopReportsAFailedWriteAndKeepsTheOldFile) {
    {
        UserDefaults store(path());
        store.setObject(1, "openCount");
        ASSERT_TRUE(store.synchronize());
    }
    const QByteArray before = readAll(path());
    UserDefaults store(path());
    int attempts = 0;
    store.setOpenForWritingForTesting([&attempts](QSaveFile&) {
        ++attempts;
        return false;  // what opening a new file in a read-only folder answers
    });
    std::optional<bool> synchronized;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        store.setObject(2, "openCount");
        synchronized = store.synchronize();
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(synchronized.has_value());
    EXPECT_FALSE(*synchronized);
    EXPECT_GE(attempts, 1);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.plist"});
    EXPECT_EQ(store.integer("openCount"), 2);  // still pending, not lost

    store.setOpenForWritingForTesting({});
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(UserDefaults(path()).integer("openCount"), 2);
}
