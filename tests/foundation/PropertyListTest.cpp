// The property-list reader's bounds on nesting, values and keys, checked on the bytes before
// the library (whose readers recurse) sees them, and the binary writer read back by the library.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "DamagedPropertyLists.h"
#include "Platform/Foundation/PropertyList.h"

using namespace kestrova;
using namespace kestrova::testing;

namespace {

struct ShapeCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool read;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class PropertyListShape : public ::testing::TestWithParam<ShapeCase> {};

// 63 arrays put the innermost value maxDepth levels below the root dictionary.
const ShapeCase shapeCases[] = {
    {"XmlAtTheDepthBound", [] { return nestedXml(PropertyList::maxDepth - 1); }, true},
    {"XmlOneLevelDeeper", [] { return nestedXml(PropertyList::maxDepth); }, false},
    {"Xml200000Deep", [] { return nestedXml(200000); }, false},
    {"XmlDepthHiddenInQuotedAttributes", [] { return quotedNestingXml(200000); }, false},
    {"XmlDictionaryAtTheKeyBound", [] { return xmlDictionary(int(PropertyList::maxXmlDictionaryKeys)); },
     true},
    {"XmlDictionaryOneKeyMore", [] { return xmlDictionary(int(PropertyList::maxXmlDictionaryKeys) + 1); },
     false},
    {"BinaryAtTheDepthBound", [] { return nestedBinary(PropertyList::maxDepth - 1); }, true},
    {"BinaryOneLevelDeeper", [] { return nestedBinary(PropertyList::maxDepth); }, false},
    {"Binary100000Deep", [] { return nestedBinary(100000); }, false},
    {"BinaryCycle", [] { return cyclicBinary(); }, false},
    // 2^21 uses of one number from a list of 300 bytes, past the bound on values.
    {"BinaryDoublingReferences", [] { return doublingBinary(21); }, false},
    {"BinaryDoublingWithinTheBound", [] { return doublingBinary(10); }, true},
};

TEST_P(PropertyListShape, ReadOnlyWithinTheBounds) {
    const std::optional<QVariantMap> parsed = PropertyList::parseDictionary(GetParam().bytes());
    EXPECT_EQ(parsed.has_value(), GetParam().read);
    if (!parsed) return;
    // Nothing of what was read is dropped on the way.
    QVariant value = parsed->value("a");
    while (value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty())
        value = value.toList().last();
    if (parsed->contains("a")) {
        EXPECT_EQ(value.toLongLong(), 1);
    } else {
        EXPECT_FALSE(parsed->isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyListShape, ::testing::ValuesIn(shapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PropertyListFile, ReadsOnlyARegularFileWithinTheSizeBound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath("store.plist");
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(PropertyList::serialize({{"openCount", qint64(3)}})), 0);
    }
    const QString big = dir.filePath("big.plist");
    {
        // A well-formed list, one byte past the bound.
        QByteArray bytes = PropertyList::serialize({{"data", QByteArray(PropertyList::maxFileBytes, 'x')}});
        // The first list measures the writer's overhead as its size minus maxFileBytes, and the
        // second shrinks the payload so that the total lands one byte past the bound. For example,
        // with a bound of 1000 and a first list of 1040 bytes, the overhead is 40 and the new
        // payload is 961, giving 1001 bytes.
        bytes = PropertyList::serialize(
            {{"data", QByteArray(PropertyList::maxFileBytes - (bytes.size() - PropertyList::maxFileBytes) + 1,
                                 'x')}});
        // This holds only if the smaller payload leaves the overhead unchanged; otherwise the file
        // would not sit exactly one byte past the bound.
        ASSERT_EQ(bytes.size(), PropertyList::maxFileBytes + 1);
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Each name below has a different node kind: a link to the good store, a FIFO, a link to the
    // /dev/zero character device, and a link to nothing. So every status of readDictionaryFile is
    // reached.
    ASSERT_TRUE(makeSymlink(store, dir.filePath("link.plist")));
    ASSERT_TRUE(makeFifo(dir.filePath("fifo.plist")));
    ASSERT_TRUE(makeSymlink("/dev/zero", dir.filePath("zero.plist")));
    ASSERT_TRUE(makeSymlink(dir.filePath("nowhere"), dir.filePath("dangling.plist")));

    const struct {
        const char* file;
        RegularFile::Status status;
    } cases[] = {
        {"store.plist", RegularFile::Status::Read},      {"link.plist", RegularFile::Status::Read},
        {"big.plist", RegularFile::Status::TooLarge},    {"fifo.plist", RegularFile::Status::NotRegular},
        {"zero.plist", RegularFile::Status::NotRegular}, {"dangling.plist", RegularFile::Status::Missing},
        {"absent.plist", RegularFile::Status::Missing},
    };
    // A dictionary comes back exactly when the status is Read. link.plist resolves to store.plist,
    // so both must show the openCount written above.
    for (const auto& c : cases) {
        const PropertyList::DictionaryFile read = PropertyList::readDictionaryFile(dir.filePath(c.file));
        EXPECT_EQ(read.file, c.status) << c.file;
        EXPECT_EQ(read.dictionary.has_value(), c.status == RegularFile::Status::Read) << c.file;
        if (read.dictionary) {
            EXPECT_EQ(read.dictionary->value("openCount"), qint64(3)) << c.file;
        }
    }
    // The read leaves the FIFO in place as a FIFO.
    EXPECT_EQ(nodeKind(dir.filePath("fifo.plist")), 'p');
}

// The binary writer's lists as the library reads them: every kind, texts past the short
// length, and references of one, two and four bytes.
TEST(PropertyListBinary, WrittenListsReadBackAsTheyWere) {
    // 70000 distinct texts make more objects than two-byte references can number. This pushes the
    // writer to four-byte references, while the empty list and the 300-item slice stay within one
    // and two bytes.
    QVariantList many;
    for (int i = 0; i < 70000; ++i) many.append(QStringLiteral("t%1").arg(i));
    // 9007199254740993 is 2^53 + 1, which has no exact double. It comes back intact only if
    // integers never pass through a real. The minimum qint64 tests the far end of the signed
    // range.
    const QVariantMap dictionary{
        {"bool", true},
        {"false", false},
        {"small", qint64(7)},
        {"wide", qint64(70000)},
        {"huge", qint64(9007199254740993LL)},
        {"negative", qint64(-42)},
        {"lowest", std::numeric_limits<qint64>::min()},
        {"real", 0.1},
        {"text", QStringLiteral("a text longer than fifteen characters")},
        {"arabic", QString::fromUtf8("الرياض 🌙")},
        {"empty", QString()},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"list", QVariantList{1, QVariantList{}, QVariantMap{}, QVariantMap{{"name", "Riyadh"}}}},
        {QString::fromUtf8("مفتاح"), qint64(1)},
    };
    // Every dictionary kind is checked once per reference width, with "many" as the only key that
    // changes.
    for (const QVariantList& list : {QVariantList{}, QVariantList(many.mid(0, 300)), many}) {
        QVariantMap written = dictionary;
        written.insert("many", list);
        const std::optional<QVariantMap> read =
            PropertyList::parseDictionary(PropertyList::serialize(written));
        ASSERT_TRUE(read.has_value()) << list.size();
        EXPECT_EQ(*read, written) << list.size();
        // QVariant equality compares numbers across kinds, so the map equality above alone would
        // not catch a real or integer read back as another kind. The type ids are therefore
        // checked directly.
        EXPECT_EQ(read->value("real").typeId(), QMetaType::Double);
        EXPECT_EQ(read->value("small").typeId(), QMetaType::LongLong);
    }
    // A NUL ends a text or a key, as it did with the library's writer, so the file stays readable.
    const std::optional<QVariantMap> cut = PropertyList::parseDictionary(
        PropertyList::serialize({{QString::fromLatin1("ke\0y", 4), QString::fromLatin1("te\0xt", 5)}}));
    // Both the key and the text stop at their NUL, so "ke\0y" is read back as "ke" and "te\0xt" as
    // "te".
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->value("ke"), QString("te"));
}

}  // namespace
