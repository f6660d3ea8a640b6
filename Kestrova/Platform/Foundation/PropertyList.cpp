#include "Platform/Foundation/PropertyList.h"

#include <plist/plist.h>

#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace kestrova::PropertyList {

namespace {

// The plain libplist nodes, not libplist++'s wrappers: in this version those leak and
// come up with empty nested arrays after a parse.
QVariant toVariant(plist_t node, int depth);

// Deeper nesting than this is no settings file of ours; the walk is recursive.
constexpr int kMaxDepth = 64;

// The library's text getters assert that a text holds no NUL, which aborts the process on
// a file that has one (written by something else, or damaged). Such a file is refused before
// its nodes are read: every text object of a binary list, and the raw bytes of an XML one.
quint64 bigEndian(const char* p, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | quint8(p[i]);
    return value;
}

bool binaryTextsHoldNoNul(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    if (size < 8 + 32) return false;
    const char* data = bytes.constData();
    const char* trailer = data + size - 32;
    const int offsetSize = quint8(trailer[6]);
    const quint64 objects = bigEndian(trailer + 8, 8);
    const quint64 tableAt = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || tableAt >= quint64(size) || objects > quint64(size) ||
        objects * quint64(offsetSize) > quint64(size) - tableAt)
        return false;
    // Objects of a list written by a sane writer never overlap, so the texts add up to at
    // most the file; a list whose offsets make them add up to much more is refused.
    quint64 scanned = 0;
    for (quint64 i = 0; i < objects; ++i) {
        const quint64 at = bigEndian(data + tableAt + i * quint64(offsetSize), offsetSize);
        if (at >= quint64(size)) return false;
        const quint8 marker = quint8(data[at]);
        const int kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) continue;  // ASCII, UTF-16, UTF-8 text
        quint64 count = marker & 0x0F;
        quint64 start = at + 1;
        if (count == 0x0F) {  // the length follows as an integer object
            if (start >= quint64(size) || (quint8(data[start]) >> 4) != 0x1) return false;
            const int width = 1 << (quint8(data[start]) & 0x0F);
            if (width > 8 || start + 1 + quint64(width) > quint64(size)) return false;
            count = bigEndian(data + start + 1, width);
            start += 1 + quint64(width);
        }
        const quint64 unit = kind == 0x6 ? 2 : 1;
        if (count > quint64(size) || start + count * unit > quint64(size)) return false;
        scanned += count * unit;
        if (scanned > 4 * quint64(size)) return false;
        if (unit == 1) {
            if (std::memchr(data + start, 0, count)) return false;
        } else {
            for (quint64 k = 0; k < count; ++k)
                if (data[start + 2 * k] == 0 && data[start + 2 * k + 1] == 0) return false;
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
    if (!node || depth > kMaxDepth) return {};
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
            QVariantList list;
            const uint32_t size = plist_array_get_size(node);
            for (uint32_t i = 0; i < size; ++i) {
                QVariant value = toVariant(plist_array_get_item(node, i), depth + 1);
                if (value.isValid()) list.append(value);
            }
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
        if (!bytes.startsWith("bplist00") || !binaryTextsHoldNoNul(bytes)) return std::nullopt;
        plist_from_bin(bytes.constData(), length, &parsed);
    } else {
        if (bytes.contains('\0')) return std::nullopt;
        plist_from_xml(bytes.constData(), length, &parsed);
    }
    PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
    return toMap(root.get(), 0);
}

QByteArray serialize(const QVariantMap& dictionary, Format format) {
    PlistPtr root(toDictionary(dictionary));
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml) {
        plist_to_xml(root.get(), &out, &length);
        QByteArray bytes(out, static_cast<qsizetype>(length));
        plist_to_xml_free(out);
        return bytes;
    }
    plist_to_bin(root.get(), &out, &length);
    QByteArray bytes(out, static_cast<qsizetype>(length));
    plist_to_bin_free(out);
    return bytes;
}

}  // namespace kestrova::PropertyList
