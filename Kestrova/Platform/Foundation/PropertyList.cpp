#include "Platform/Foundation/PropertyList.h"

#include <plist/plist.h>

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kestrova::PropertyList {

namespace {

// The plain libplist nodes, not libplist++'s wrappers: in this version those leak and
// come up with empty nested arrays after a parse.
QVariant toVariant(plist_t node, int depth);

quint64 bigEndian(const char* p, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | quint8(p[i]);
    return value;
}

// The trailer of a binary list, once its numbers are found to fit the file.
struct BinaryLayout {
    const char* data = nullptr;
    quint64 size = 0;
    int offsetSize = 0;
    int refSize = 0;
    quint64 objects = 0;
    quint64 root = 0;
    quint64 tableAt = 0;

    quint64 offsetOf(quint64 index) const {
        return bigEndian(data + tableAt + index * quint64(offsetSize), offsetSize);
    }
    // The count of the object at the offset (its marker's low half, or the integer object
    // after the marker) and where its contents start, or nothing when that runs past the file.
    std::optional<std::pair<quint64, quint64>> countAt(quint64 at) const {
        const quint64 count = quint8(data[at]) & 0x0F;
        const quint64 start = at + 1;
        if (count != 0x0F) return std::pair{count, start};
        if (start >= size || (quint8(data[start]) >> 4) != 0x1) return std::nullopt;
        const int width = 1 << (quint8(data[start]) & 0x0F);
        if (width > 8 || start + 1 + quint64(width) > size) return std::nullopt;
        return std::pair{bigEndian(data + start + 1, width), start + 1 + quint64(width)};
    }
};

std::optional<BinaryLayout> binaryLayout(const QByteArray& bytes) {
    if (bytes.size() < 8 + 32) return std::nullopt;
    BinaryLayout list;
    list.data = bytes.constData();
    list.size = quint64(bytes.size());
    const char* trailer = list.data + list.size - 32;
    list.offsetSize = quint8(trailer[6]);
    list.refSize = quint8(trailer[7]);
    list.objects = bigEndian(trailer + 8, 8);
    list.root = bigEndian(trailer + 16, 8);
    list.tableAt = bigEndian(trailer + 24, 8);
    if (list.offsetSize < 1 || list.offsetSize > 8 || list.refSize < 1 || list.refSize > 8 ||
        list.tableAt < 8 || list.tableAt >= list.size || list.objects > list.size ||
        list.root >= list.objects || list.objects * quint64(list.offsetSize) > list.size - list.tableAt)
        return std::nullopt;
    return list;
}

// The library's text getters assert that a text holds no NUL, which aborts the process on
// a file that has one (written by something else, or damaged). Such a file is refused before
// its nodes are read: every text object of a binary list, and the raw bytes of an XML one.
bool binaryTextsHoldNoNul(const BinaryLayout& list) {
    const char* data = list.data;
    // Objects of a list written by a sane writer never overlap, so the texts add up to at
    // most the file; a list whose offsets make them add up to much more is refused.
    quint64 scanned = 0;
    for (quint64 i = 0; i < list.objects; ++i) {
        const quint64 at = list.offsetOf(i);
        if (at >= list.size) return false;
        const int kind = quint8(data[at]) >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) continue;  // ASCII, UTF-16, UTF-8 text
        const std::optional<std::pair<quint64, quint64>> counted = list.countAt(at);
        if (!counted) return false;
        const auto [count, start] = *counted;
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > list.size || start + count * unit > list.size) return false;
        scanned += count * unit;
        if (scanned > 4 * list.size) return false;
        if (unit == 1) {
            if (std::memchr(data + start, 0, count)) return false;
        } else {
            for (quint64 k = 0; k < count; ++k)
                if (data[start + 2 * k] == 0 && data[start + 2 * k + 1] == 0) return false;
        }
    }
    return true;
}

// libplist reads a binary list by recursion from the root, once for each place an object is
// used, checking each object against the whole path above it for a cycle: a chain of arrays
// 100 000 deep spends seconds in those checks and then overflows the stack, and a few arrays
// that each hold the next one twice make millions of values. The same walk without recursion,
// within maxDepth and maxValues, comes first; a cycle makes it too deep.
bool binaryShapeIsBounded(const BinaryLayout& list) {
    struct Level {
        quint64 refsAt;
        quint64 left;
    };
    std::vector<Level> levels;
    levels.reserve(maxDepth);
    qint64 values = 0;
    // One use of the object; a container with contents opens a level. False past a bound or
    // on an object the list does not hold as libplist needs it.
    const auto enter = [&](quint64 index) {
        if (index >= list.objects || ++values > maxValues) return false;
        const quint64 at = list.offsetOf(index);
        if (at < 8 || at >= list.tableAt) return false;
        const int kind = quint8(list.data[at]) >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return true;  // array, set, dictionary
        const std::optional<std::pair<quint64, quint64>> counted = list.countAt(at);
        if (!counted || counted->second > list.tableAt) return false;
        const auto [count, refsAt] = *counted;
        const quint64 perItem = kind == 0xD ? 2 : 1;  // a dictionary's keys, then its values
        if (count > (list.tableAt - refsAt) / quint64(list.refSize) / perItem) return false;
        if (count == 0) return true;
        if (levels.size() >= size_t(maxDepth)) return false;
        levels.push_back({refsAt, count * perItem});
        return true;
    };
    if (!enter(list.root)) return false;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.left == 0) {
            levels.pop_back();
            continue;
        }
        const quint64 child = bigEndian(list.data + level.refsAt, list.refSize);
        level.refsAt += quint64(list.refSize);
        --level.left;
        if (!enter(child)) return false;
    }
    return true;
}

bool startsWith(const char* p, const char* end, const char* text) {
    const size_t length = std::strlen(text);
    return size_t(end - p) >= length && std::memcmp(p, text, length) == 0;
}

// The first place at or after p where match holds, skipping what lies between double quotes
// when asked (as libplist's XML reader looks for the end of a tag or a declaration), or nothing.
template <typename Match>
const char* scan(const char* p, const char* end, bool skipQuotes, Match match) {
    for (; p < end; ++p) {
        if (skipQuotes && *p == '"') {
            p = static_cast<const char*>(std::memchr(p + 1, '"', size_t(end - p - 1)));
            if (!p) return nullptr;
            continue;
        }
        if (match(p)) return p;
    }
    return nullptr;
}

// The first of the characters at or after p, outside double quotes, or nothing.
const char* findOutsideQuotes(const char* p, const char* end, const char* wanted) {
    return scan(p, end, true, [wanted](const char* q) { return std::strchr(wanted, *q) != nullptr; });
}

// The first text at or after p (skipping double-quoted parts when asked), or nothing.
const char* findText(const char* p, const char* end, const char* text, bool skipQuotes) {
    return scan(p, end, skipQuotes, [end, text](const char* q) { return startsWith(q, end, text); });
}

// libplist's XML reader keeps its open arrays and dictionaries on a list, but frees what it read
// by recursion (200 000 nested arrays overflow the stack) and looks up each key of a dictionary
// among those before it. The nesting, the number of elements and the keys of each dictionary
// are counted here first, splitting the markup as that reader does: processing instructions end
// at "?>" and tags at '>' outside double quotes, comments at the first "-->", CDATA at "]]>", and
// only a non-empty <array> or <dict> opens a level. Anything that reader refuses may be refused
// here too.
bool xmlShapeIsBounded(const QByteArray& bytes) {
    struct Level {
        bool dictionary;
        qint64 keys;
    };
    std::vector<Level> levels;
    levels.reserve(maxDepth);
    qint64 elements = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p || ++p == end) break;
        if (*p == '?') {
            if (!(p = findText(p, end, "?>", true))) return false;
            p += 2;
        } else if (startsWith(p, end, "!--")) {
            if (!(p = findText(p + 3, end, "-->", false))) return false;
            p += 3;
        } else if (startsWith(p, end, "![CDATA[")) {
            if (!(p = findText(p + 8, end, "]]>", false))) return false;
            p += 3;
        } else if (startsWith(p, end, "!DOCTYPE")) {
            // To '>', or past an inner part in brackets to "]>".
            if (!(p = findOutsideQuotes(p + 8, end, "[>"))) return false;
            if (*p == '[' && !(p = findText(p, end, "]>", true))) return false;
            p += *p == '>' ? 1 : 2;
        } else if (*p == '!') {
            return false;
        } else {
            // A tag: its name runs to a blank, '<' or '>', the tag to '>' outside quotes.
            const char* const name = p;
            while (p < end && !std::strchr(" \r\n\t<>", *p)) ++p;
            QByteArrayView tag(name, p - name);
            if (!(p = findOutsideQuotes(p, end, "<>")) || *p != '>') return false;
            const bool empty = p[-1] == '/';
            ++p;
            if (empty && tag.endsWith('/')) tag.chop(1);
            if (tag == "/array" || tag == "/dict") {
                if (!levels.empty()) levels.pop_back();
                continue;
            }
            if (tag.startsWith('/') || tag == "plist") continue;
            if (++elements > maxValues) return false;
            if (tag == "key" && !levels.empty() && levels.back().dictionary &&
                ++levels.back().keys > maxXmlDictionaryKeys)
                return false;
            if (!empty && (tag == "array" || tag == "dict")) {
                if (levels.size() >= size_t(maxDepth)) return false;
                levels.push_back({tag == "dict", 0});
            }
        }
    }
    return true;
}

// A text node's bytes, or nothing when they hold a NUL (read without the asserting getter).
std::optional<QString> textOf(plist_t node) {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text) return QString();
    if (length > uint64_t(std::numeric_limits<qsizetype>::max()) || std::memchr(text, 0, length))
        return std::nullopt;
    return QString::fromUtf8(text, qsizetype(length));
}

QVariantMap toMap(plist_t dict, int depth) {
    QVariantMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    if (!it) return map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!key) break;
        QVariant converted = toVariant(value, depth + 1);
        if (converted.isValid()) map.insert(QString::fromUtf8(key), converted);
        free(key);
    }
    free(it);
    return map;
}

QVariant toVariant(plist_t node, int depth) {
    if (!node || depth > maxDepth) return {};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT: {
            // Kept as a two's-complement 64-bit value, so negative numbers come back as written.
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return static_cast<qint64>(value);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_STRING: {
            std::optional<QString> text = textOf(node);
            return text ? QVariant(*text) : QVariant();
        }
        case PLIST_DATA: {
            char* value = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &value, &length);
            QByteArray bytes(value ? value : "", static_cast<qsizetype>(value ? length : 0));
            free(value);
            return bytes;
        }
        case PLIST_ARRAY: {
            // Walked with an iterator: plist_array_get_item counts from the head each time.
            QVariantList list;
            list.reserve(qsizetype(plist_array_get_size(node)));
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            if (!it) return list;
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, it, &item);
                if (!item) break;
                QVariant value = toVariant(item, depth + 1);
                if (value.isValid()) list.append(value);
            }
            free(it);
            return list;
        }
        case PLIST_DICT:
            return toMap(node, depth);
        default:
            return {};
    }
}

// The caller owns the returned node (plist_free), or gets nothing for a value without a
// property-list form.
plist_t toNode(const QVariant& value);

plist_t toDictionary(const QVariantMap& map) {
    plist_t dict = plist_new_dict();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (plist_t node = toNode(it.value())) plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
    }
    return dict;
}

plist_t toNode(const QVariant& value) {
    std::optional<QVariant> plain = normalized(value);
    if (!plain) return nullptr;
    switch (plain->typeId()) {
        case QMetaType::Bool:
            return plist_new_bool(plain->toBool() ? 1 : 0);
        case QMetaType::LongLong:
            return plist_new_uint(static_cast<uint64_t>(plain->toLongLong()));
        case QMetaType::Double:
            return plist_new_real(plain->toDouble());
        case QMetaType::QString:
            return plist_new_string(plain->toString().toUtf8().constData());
        case QMetaType::QByteArray: {
            const QByteArray bytes = plain->toByteArray();
            return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
        }
        case QMetaType::QVariantList: {
            plist_t array = plist_new_array();
            for (const QVariant& item : plain->toList())
                if (plist_t node = toNode(item)) plist_array_append_item(array, node);
            return array;
        }
        case QMetaType::QVariantMap:
            return toDictionary(plain->toMap());
        default:
            return nullptr;
    }
}

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// The bytes an unsigned number takes in a binary list: 1, 2, 4 or 8.
int widthOf(quint64 value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFu) return 4;
    return 8;
}

void appendBigEndian(QByteArray& out, quint64 value, int width) {
    char bytes[8] = {};
    for (int i = width - 1; i >= 0; --i, value >>= 8) bytes[i] = char(value & 0xFF);
    out.append(bytes, width);
}

void appendInteger(QByteArray& out, qint64 value) {
    // Negative numbers take all 8 bytes, which readers take as signed.
    const int width = value < 0 ? 8 : widthOf(quint64(value));
    out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
    appendBigEndian(out, quint64(value), width);
}

// A marker with its count: in the marker's low half, or after it as an integer object.
void appendMarker(QByteArray& out, int kind, quint64 count) {
    if (count < 0x0F) {
        out.append(char((kind << 4) | int(count)));
        return;
    }
    out.append(char((kind << 4) | 0x0F));
    appendInteger(out, qint64(count));
}

// Whether the value holds only the kinds normalized() gives, so it is written as it is.
bool isPlain(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return true;
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            return std::all_of(list.cbegin(), list.cend(), isPlain);
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            return std::all_of(map.cbegin(), map.cend(), isPlain);
        }
        default:
            return false;
    }
}

// The binary form is written here: libplist's writer looks every value up in a table where all
// reals (and the numbers alike) share a few buckets, so 40 000 saved cities took seconds to
// write, growing with the square of the count. Texts, numbers and data are written once and
// shared, as libplist does; arrays and dictionaries once for each place.
class BinaryWriter {
public:
    QByteArray write(const QVariantMap& dictionary) {
        QVariantMap plain;
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            if (isPlain(it.value()))
                plain.insert(it.key(), it.value());
            else if (std::optional<QVariant> value = normalized(it.value()))
                plain.insert(it.key(), *value);
        }
        const quint64 root = add(QVariant(plain));
        const quint64 count = quint64(objects.size());
        const int refSize = widthOf(count - 1);
        QByteArray out("bplist00");
        out.reserve(leaves.size() + qsizetype(refs.size()) * refSize + qsizetype(objects.size()) * 9 + 64);
        std::vector<quint64> offsets;
        offsets.reserve(objects.size());
        for (const Object& object : objects) {
            offsets.push_back(quint64(out.size()));
            if (object.kind == kLeaf) {
                out.append(leaves.constData() + object.start, qsizetype(object.length));
                continue;
            }
            appendMarker(out, object.kind, object.kind == kDictionary ? object.length / 2 : object.length);
            for (quint64 i = 0; i < object.length; ++i) appendBigEndian(out, refs[object.start + i], refSize);
        }
        const quint64 tableAt = quint64(out.size());
        const int offsetSize = widthOf(tableAt);
        for (quint64 offset : offsets) appendBigEndian(out, offset, offsetSize);
        out.append(6, '\0');
        out.append(char(offsetSize));
        out.append(char(refSize));
        appendBigEndian(out, count, 8);
        appendBigEndian(out, root, 8);
        appendBigEndian(out, tableAt, 8);
        return out;
    }

private:
    static constexpr int kLeaf = 0, kArray = 0xA, kDictionary = 0xD;
    // A leaf's bytes in `leaves`, or a container's references in `refs` (a dictionary's keys,
    // then its values), from start on.
    struct Object {
        int kind;
        quint64 start;
        quint64 length;
    };
    std::vector<Object> objects;
    QByteArray leaves;
    std::vector<quint64> refs;
    QHash<QString, quint64> texts;
    QHash<QByteArray, quint64> datas;
    QHash<quint64, quint64> integers, reals;
    std::optional<quint64> bools[2];

    // Writes a new leaf with the function and gives its index.
    template <class Write>
    quint64 addLeaf(Write write) {
        const quint64 start = quint64(leaves.size());
        write(leaves);
        objects.push_back({kLeaf, start, quint64(leaves.size()) - start});
        return quint64(objects.size() - 1);
    }
    // The index of the leaf known under the key, or of a new one written with the function.
    template <class Key, class Write>
    quint64 shared(QHash<Key, quint64>& known, const Key& key, Write write) {
        if (const auto it = known.constFind(key); it != known.cend()) return *it;
        const quint64 index = addLeaf(write);
        known.insert(key, index);
        return index;
    }

    // As the libplist text it replaces: up to a NUL, ASCII when it can be, else UTF-16 (through
    // UTF-8 and back, as before, so a lone surrogate becomes a replacement character).
    static QString storedText(const QString& text) {
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text : text.left(nul);
    }
    quint64 addText(const QString& whole) {
        const QString text = storedText(whole);
        return shared(texts, text, [&text](QByteArray& out) {
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
                appendMarker(out, 0x5, quint64(text.size()));
                out += text.toLatin1();
                return;
            }
            const QString clean = QString::fromUtf8(text.toUtf8());
            appendMarker(out, 0x6, quint64(clean.size()));
            for (QChar c : clean) appendBigEndian(out, c.unicode(), 2);
        });
    }

    // A container's place comes before its contents, so the root is the first object; its
    // references take one run of `refs`, filled in as the contents are written after it.
    quint64 addContainer(int kind, quint64 length) {
        objects.push_back({kind, quint64(refs.size()), length});
        refs.resize(refs.size() + length);
        return quint64(objects.size() - 1);
    }

    // A value of the kinds normalized() gives.
    quint64 add(const QVariant& value) {
        switch (value.typeId()) {
            case QMetaType::Bool: {
                std::optional<quint64>& known = bools[value.toBool() ? 1 : 0];
                if (!known)
                    known =
                        addLeaf([&value](QByteArray& out) { out.append(value.toBool() ? '\x09' : '\x08'); });
                return *known;
            }
            case QMetaType::LongLong: {
                const qint64 number = value.toLongLong();
                return shared(integers, quint64(number),
                              [number](QByteArray& out) { appendInteger(out, number); });
            }
            case QMetaType::Double: {
                const double real = value.toDouble();
                quint64 bits = 0;
                std::memcpy(&bits, &real, sizeof bits);
                return shared(reals, bits, [bits](QByteArray& out) {
                    out.append('\x23');
                    appendBigEndian(out, bits, 8);
                });
            }
            case QMetaType::QString:
                return addText(value.toString());
            case QMetaType::QByteArray: {
                const QByteArray data = value.toByteArray();
                return shared(datas, data, [&data](QByteArray& out) {
                    appendMarker(out, 0x4, quint64(data.size()));
                    out += data;
                });
            }
            case QMetaType::QVariantList: {
                const QVariantList list = value.toList();
                const quint64 index = addContainer(kArray, quint64(list.size()));
                const quint64 start = objects[index].start;
                for (qsizetype i = 0; i < list.size(); ++i) refs[start + quint64(i)] = add(list.at(i));
                return index;
            }
            case QMetaType::QVariantMap: {
                QVariantMap map = value.toMap();
                // Keys cut at a NUL as before; of two that then meet, the later one stays.
                if (std::any_of(map.keyBegin(), map.keyEnd(),
                                [](const QString& k) { return k.contains(QChar(0)); })) {
                    QVariantMap cut;
                    for (auto it = map.cbegin(); it != map.cend(); ++it)
                        cut.insert(storedText(it.key()), it.value());
                    map = cut;
                }
                const quint64 count = quint64(map.size());
                const quint64 index = addContainer(kDictionary, 2 * count);
                const quint64 start = objects[index].start;
                quint64 i = 0;
                for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                    refs[start + i] = addText(it.key());
                    refs[start + count + i] = add(it.value());
                }
                return index;
            }
            default:  // not reached: normalized() gives none other
                return addLeaf([](QByteArray& out) { out.append('\0'); });
        }
    }
};

}  // namespace

std::optional<QVariant> normalized(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return QVariant(value.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return QVariant(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return QVariant(value.toDouble());
        case QMetaType::QString:
            return value;
        case QMetaType::QByteArray:
            return value;
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString& text : value.toStringList()) list.append(text);
            return QVariant(list);
        }
        case QMetaType::QVariantList: {
            QVariantList list;
            for (const QVariant& item : value.toList()) {
                std::optional<QVariant> plain = normalized(item);
                if (!plain) return std::nullopt;
                list.append(*plain);
            }
            return QVariant(list);
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            QVariantMap map;
            const QVariantMap source = value.toMap();
            for (auto it = source.cbegin(); it != source.cend(); ++it) {
                std::optional<QVariant> plain = normalized(it.value());
                if (!plain) return std::nullopt;
                map.insert(it.key(), *plain);
            }
            return QVariant(map);
        }
        default:
            return std::nullopt;
    }
}

std::optional<QVariantMap> parseDictionary(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max()) return std::nullopt;
    plist_t parsed = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (bytes.startsWith("bplist")) {
        const std::optional<BinaryLayout> layout = binaryLayout(bytes);
        if (!bytes.startsWith("bplist00") || !layout || !binaryTextsHoldNoNul(*layout) ||
            !binaryShapeIsBounded(*layout))
            return std::nullopt;
        plist_from_bin(bytes.constData(), length, &parsed);
    } else {
        if (bytes.contains('\0') || !xmlShapeIsBounded(bytes)) return std::nullopt;
        plist_from_xml(bytes.constData(), length, &parsed);
    }
    PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
    return toMap(root.get(), 0);
}

DictionaryFile readDictionaryFile(const QString& path) {
    RegularFile::Result read = RegularFile::read(path, maxFileBytes);
    DictionaryFile result{read.status, std::nullopt, read.reason};
    if (read.status != RegularFile::Status::Read) return result;
    result.dictionary = parseDictionary(read.bytes);
    if (!result.dictionary)
        result.reason = QStringLiteral("not a property-list dictionary within the bounds");
    return result;
}

QByteArray serialize(const QVariantMap& dictionary, Format format) {
    if (format == Format::Binary) return BinaryWriter().write(dictionary);
    PlistPtr root(toDictionary(dictionary));
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &out, &length);
    QByteArray bytes(out, static_cast<qsizetype>(length));
    plist_to_xml_free(out);
    return bytes;
}

}  // namespace kestrova::PropertyList
