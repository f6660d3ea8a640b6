#pragma once

#include <QPointer>

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

namespace kestrova {

// The in-app banner message presenter: shows campaign banners over a default controller.
// No campaigns reach this platform, so it only keeps the controller it was given.
class InAppBannerPresenter {
public:
    static InAppBannerPresenter& shared();

    void setDefaultViewController(ViewController* controller);
    ViewController* defaultViewController() const { return controller; }

    void resetForTesting() { controller = nullptr; }

private:
    InAppBannerPresenter() = default;
    QPointer<ViewController> controller;
};

}  // namespace kestrova
