#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "Platform/Services/BannerView.h"
#include "Platform/UI/PresentationController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

// Puts one banner ad at the foot of the forecast screen: shows the container when an ad
// arrives and hides it when none comes. Never shown itself; it is the banner's delegate.
class WeatherAdHelper : public ViewController, public BannerViewDelegate {
    Q_OBJECT
public:
    static constexpr double bannerWidth = 320;
    static constexpr double bannerHeight = 50;

    explicit WeatherAdHelper(QObject* parent = nullptr);
    ~WeatherAdHelper() override;

    QPointer<BannerView> bannerView;
    QPointer<View> bannerMainView;

    void setup(ViewController* rootViewController, View* bannerMainView);
    // Requests a new ad for the banner; nothing before setup.
    void loadBanner();

    void bannerViewDidReceiveAd(BannerView* bannerView) override;
    void bannerViewDidFailToReceiveAd(BannerView* bannerView, const AdError& error) override;

    // The configured test-device identifiers ("AdTestDevices": a list, or one text with the
    // identifiers separated by commas or spaces).
    static QStringList configuredTestDevices();

private:
    void dropBanner();
    // Stands in for a missing container, so the banner has a parent but is never shown.
    std::unique_ptr<View> detachedContainer;
};

}  // namespace kestrova
