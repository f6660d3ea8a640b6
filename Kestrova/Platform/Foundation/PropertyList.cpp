#include "Platform/Foundation/PropertyList.h"

#include <plist/plist++.h>

#include <QStringList>
#include <cstdlib>
#include <memory>

namespace kestrova::PropertyList {

namespace {

// Reading walks the plain plist nodes: libplist++'s wrappers of nested arrays can come
// up empty after a parse.
QVariant toVariant(plist_t node);

QVariantMap toMap(plist_t dict) {
    QVariantMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    if (!it) return map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!key) break;
        QVariant converted = toVariant(value);
        if (converted.isValid()) map.insert(QString::fromUtf8(key), converted);
        free(key);
    }
    free(it);
    return map;
}

QVariant toVariant(plist_t node) {
    if (!node) return {};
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
            char* value = nullptr;
            plist_get_string_val(node, &value);
            QString text = QString::fromUtf8(value ? value : "");
            free(value);
            return text;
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
                QVariant value = toVariant(plist_array_get_item(node, i));
                if (value.isValid()) list.append(value);
            }
            return list;
        }
        case PLIST_DICT:
            return toMap(node);
        default:
            return {};
    }
}

std::unique_ptr<PList::Node> toNode(const QVariant& value);

std::unique_ptr<PList::Dictionary> toDictionary(const QVariantMap& map) {
    auto dict = std::make_unique<PList::Dictionary>();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        std::unique_ptr<PList::Node> node = toNode(it.value());
        if (node) dict->Set(it.key().toStdString(), node.get());  // Set copies the node
    }
    return dict;
}

std::unique_ptr<PList::Node> toNode(const QVariant& value) {
    std::optional<QVariant> plain = normalized(value);
    if (!plain) return nullptr;
    switch (plain->typeId()) {
        case QMetaType::Bool:
            return std::make_unique<PList::Boolean>(plain->toBool());
        case QMetaType::LongLong:
            return std::make_unique<PList::Integer>(static_cast<uint64_t>(plain->toLongLong()));
        case QMetaType::Double:
            return std::make_unique<PList::Real>(plain->toDouble());
        case QMetaType::QString:
            return std::make_unique<PList::String>(plain->toString().toStdString());
        case QMetaType::QByteArray: {
            QByteArray bytes = plain->toByteArray();
            return std::make_unique<PList::Data>(std::vector<char>(bytes.cbegin(), bytes.cend()));
        }
        case QMetaType::QVariantList: {
            auto array = std::make_unique<PList::Array>();
            for (const QVariant& item : plain->toList()) {
                std::unique_ptr<PList::Node> node = toNode(item);
                if (node) array->Append(node.get());  // Append copies the node
            }
            return array;
        }
        case QMetaType::QVariantMap:
            return toDictionary(plain->toMap());
        default:
            return nullptr;
    }
}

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
    if (bytes.isEmpty()) return std::nullopt;
    std::unique_ptr<PList::Structure> root;
    if (bytes.startsWith("bplist00"))
        root.reset(PList::Structure::FromBin(std::vector<char>(bytes.cbegin(), bytes.cend())));
    else
        root.reset(PList::Structure::FromXml(bytes.toStdString()));
    if (!root || root->GetType() != PLIST_DICT) return std::nullopt;
    return toMap(root->GetPlist());
}

QByteArray serialize(const QVariantMap& dictionary, Format format) {
    std::unique_ptr<PList::Dictionary> dict = toDictionary(dictionary);
    if (format == Format::Xml) return QByteArray::fromStdString(dict->ToXml());
    std::vector<char> bin = dict->ToBin();
    return QByteArray(bin.data(), static_cast<qsizetype>(bin.size()));
}

}  // namespace kestrova::PropertyList
