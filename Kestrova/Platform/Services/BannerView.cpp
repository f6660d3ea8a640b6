/*
 * Each load records the request and bumps the count, then reports a no-fill failure to the
 * delegate from the event loop.
 */
#include "Platform/Services/BannerView.h"

#include "Platform/Foundation/Dispatch.h"

namespace kestrova {

BannerView::BannerView(QSizeF adSize, QWidget* parent)
    : View(QRectF(QPointF(0, 0), adSize), parent), size(adSize) {}

void BannerView::loadRequest(const AdRequest& request) {
    loaded = request;
    ++loads;
    // The QPointer lets the queued task see whether the banner was destroyed before it ran, and
    // then do nothing.
    QPointer<BannerView> self(this);
    dispatchMain([self] {
        if (!self || !self->delegate()) return;
        self->delegate()->bannerViewDidFailToReceiveAd(
            self, AdError{noFillErrorCode, QStringLiteral("No ad network is reachable on this platform.")});
    });
}

}  // namespace kestrova
