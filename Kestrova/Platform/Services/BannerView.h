#pragma once

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <optional>

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/Services/AdRequest.h"
#include "Platform/UI/PresentationController.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

class BannerView;

// The banner's answers to a load: exactly one of them follows each loadRequest.
class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;
    virtual void bannerViewDidReceiveAd(BannerView* bannerView) = 0;
    virtual void bannerViewDidFailToReceiveAd(BannerView* bannerView, const AdError& error) = 0;
};

// A banner ad view of a fixed ad size. No ad network can be reached on this platform,
// so every load ends, from the event loop, in the failure callback.
class BannerView : public View {
    Q_OBJECT
public:
    static constexpr int noFillErrorCode = 1;

    explicit BannerView(QSizeF adSize, QWidget* parent = nullptr);

    QSizeF adSize() const { return size; }
    QString adUnitID;
    QPointer<ViewController> rootViewController;
    // Held weakly (cleared by itself when the delegate is a QObject that goes away).
    BannerViewDelegate* delegate() const { return weakDelegate.get(); }
    void setDelegate(BannerViewDelegate* delegate) { weakDelegate.set(delegate); }

    void loadRequest(const AdRequest& request);
    // The request of the last load, if any.
    std::optional<AdRequest> lastRequest() const { return loaded; }
    int loadCount() const { return loads; }

    QSizeF intrinsicContentSize() const override { return size; }

private:
    QSizeF size;
    WeakDelegate<BannerViewDelegate> weakDelegate;
    std::optional<AdRequest> loaded;
    int loads = 0;
};

}  // namespace kestrova
