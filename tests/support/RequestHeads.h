#pragma once

// The loopback test servers read requests alike: what a socket receives is gathered until a
// request's head (up to its blank line) is in.
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <utility>

namespace kestrova::testing {

// Calls onHead with each request head that arrives on the socket and the request's target,
// the path with its query ("/data/2.5/weather?lat=...").
inline void onEachRequestHead(QTcpSocket* socket,
                              std::function<void(const QByteArray& head, const QByteArray& target)> onHead) {
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket, pending, onHead = std::move(onHead)] {
        pending->append(socket->readAll());
        if (!pending->contains("\r\n\r\n")) return;
        const QByteArray head = std::exchange(*pending, QByteArray());
        onHead(head, head.split(' ').value(1));
    });
}

}  // namespace kestrova::testing
