// ConfigVars' image download: apart from the rest of ConfigVars because decoding an image
// needs Qt Gui, which the configuration layer does not link.
#include <QCoreApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "Config/ConfigVars.h"
#include "Platform/Foundation/Dispatch.h"

namespace kestrova {

void ConfigVars::downloadImageWithURL(const QUrl& url,
                                      std::function<void(bool, const QImage&)> completionBlock) {
    // The request is started from the main thread, whose event loop carries the reply.
    dispatchMain([url, completion = std::move(completionBlock)]() mutable {
        static QPointer<QNetworkAccessManager> manager;
        if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
        QNetworkReply* reply = manager->get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, completion = std::move(completion)]() mutable {
                             reply->deleteLater();
                             bool ok = false;
                             QImage image;
                             if (reply->error() == QNetworkReply::NoError) {
                                 image = QImage::fromData(reply->readAll());
                                 ok = !image.isNull();
                                 if (!ok) image = QImage();
                             }
                             dispatchMain([ok, image, completion = std::move(completion)] {
                                 if (completion) completion(ok, image);
                             });
                         });
    });
}

}  // namespace kestrova
