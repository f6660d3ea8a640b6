#include "Screens/Common/WeatherAdHelper.h"

#include <QRegularExpression>

#include "Config/ConfigVars.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Services/MobileAds.h"
#include "Screens/Logging.h"

namespace kestrova {

WeatherAdHelper::WeatherAdHelper(QObject* parent) : ViewController(parent) {}

WeatherAdHelper::~WeatherAdHelper() { dropBanner(); }

void WeatherAdHelper::dropBanner() {
    if (!bannerView) return;
    // Cleared first, so the banner no longer calls back into this helper.
    bannerView->setDelegate(nullptr);
    // A banner that no container took still belongs to the helper.
    if (!bannerView->parentWidget())
        delete bannerView.data();
    else
        bannerView->removeFromSuperview();
    bannerView = nullptr;
}

QStringList WeatherAdHelper::configuredTestDevices() {
    const QVariant value = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("AdTestDevices"));
    QStringList ids;
    // A list value is trimmed item by item and its empty items are dropped. Any other value is
    // read as text, so "a1, b2 c3" gives three identifiers.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant& v : value.toList())
            if (!v.toString().trimmed().isEmpty()) ids << v.toString().trimmed();
    } else {
        ids = value.toString().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    }
    return ids;
}

void WeatherAdHelper::setup(ViewController* rootViewController, View* container) {
    bannerMainView = container;
    MobileAds::sharedInstance().requestConfiguration().testDeviceIdentifiers = configuredTestDevices();
    // Any earlier banner is dropped, so after setup the helper holds just the new one.
    dropBanner();
    bannerView = new BannerView(QSizeF(bannerWidth, bannerHeight));
    bannerView->adUnitID = ConfigVars::varForKey(QStringLiteral("AdMobIDBanner")).toString();
    bannerView->rootViewController = rootViewController;
    bannerView->setDelegate(this);
    loadBanner();
}

void WeatherAdHelper::loadBanner() {
    if (!bannerView) return;
    AdRequest request;
    AdExtras extras;
    extras.additionalParameters = {{QStringLiteral("collapsible"), QStringLiteral("bottom")}};
    request.registerAdNetworkExtras(extras);
    bannerView->loadRequest(request);
}

void WeatherAdHelper::bannerViewDidReceiveAd(BannerView* banner) {
    qCDebug(lcScreens) << "Banner ad received";
    View* container = bannerMainView;
    if (container) {
        container->setHidden(false);
    } else {
        // Made on the first ad that has no container and kept for later ones.
        if (!detachedContainer) detachedContainer = std::make_unique<View>();
        container = detachedContainer.get();
    }
    if (!banner) return;
    banner->translatesAutoresizingMaskIntoConstraints = false;
    // Adding only when the parent differs keeps a repeated ad from reparenting the banner.
    if (banner->parentWidget() != container) container->addSubview(banner);
    // Bottom edge on the container's bottom, centred across it, also after a resize.
    const QSizeF size = banner->adSize();
    const QRectF bounds = container->bounds();
    // For example, a container 390 wide and 100 high with a 320 x 50 ad gives the frame (35, 50,
    // 320, 50).
    banner->setFrame(QRectF((bounds.width() - size.width()) / 2, bounds.height() - size.height(),
                            size.width(), size.height()));
    banner->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                AutoresizingFlexibleTopMargin);
    banner->show();
}

void WeatherAdHelper::bannerViewDidFailToReceiveAd(BannerView* banner, const AdError& error) {
    Q_UNUSED(banner);
    // The container stays hidden until a later ad arrives and bannerViewDidReceiveAd shows it
    // again.
    if (bannerMainView) bannerMainView->setHidden(true);
    qCDebug(lcScreens).noquote() << "Banner ad failed to load:" << error.localizedDescription;
}

}  // namespace kestrova
