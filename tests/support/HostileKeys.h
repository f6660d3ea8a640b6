#pragma once

// Application keys that would break a query written without encoding (each with the pieces
// that must never show in a console line), and the query of a request target decoded item
// by item as a server reads it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kestrova::testing {

struct HostileKey {
    QString key;
    QStringList pieces;  // besides the whole key, raw and percent-encoded
};

inline QList<HostileKey> hostileKeys() {
    return {
        {QStringLiteral("primarykey&lang=zz&units=Imperial#"), {"primarykey", "zz", "Imperial"}},
        {QStringLiteral("frontpart#tailsecret"), {"frontpart", "tailsecret"}},
        {QStringLiteral("k1=v2=w9secret"), {"w9secret"}},
        {QStringLiteral("plus+sign+keypart"), {"plus+sign", "keypart"}},
        {QStringLiteral("with space insidepart"), {"with space", "insidepart"}},
        {QStringLiteral("pct%41%zzrest"), {"%41", "zzrest"}},
        {QString::fromUtf8("مفتاح-سري-k9"), {QString::fromUtf8("مفتاح"), QString::fromUtf8("سري")}},
        {QStringLiteral("&APPID=dupl1cate"), {"dupl1cate"}},
    };
}

// Every text of the key a console line must not hold.
inline QStringList secretTexts(const HostileKey& k) {
    QStringList out{k.key, QString::fromLatin1(QUrl::toPercentEncoding(k.key))};
    for (const QString& p : k.pieces) {
        out.append(p);
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(p)));
    }
    out.removeDuplicates();
    return out;
}

// The items of the target's query ("/path?a=1&b=%26"), names and values percent-decoded
// ("+" stays "+"), in order; a "#" in the target ends the query as it would for a server.
inline QList<QPair<QString, QString>> decodedQueryItems(const QString& target) {
    QString query = target.section(QLatin1Char('?'), 1);
    query = query.section(QLatin1Char('#'), 0, 0);
    QList<QPair<QString, QString>> out;
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? item : item.left(eq);
        const QString value = eq < 0 ? QString() : item.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return out;
}

// The values of the items with this name (any letter case), in order.
inline QStringList queryValues(const QList<QPair<QString, QString>>& items, const QString& name) {
    QStringList out;
    for (const auto& [n, v] : items)
        if (n.compare(name, Qt::CaseInsensitive) == 0) out.append(v);
    return out;
}

}  // namespace kestrova::testing
