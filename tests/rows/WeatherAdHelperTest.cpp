// The banner helper: one 320 x 50 banner, requests with the "collapsible" extra, and the
// container shown after an ad and hidden after a failure.
#include <gtest/gtest.h>

#include <QTest>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Services/MobileAds.h"
#include "Screens/Common/WeatherAdHelper.h"

using namespace kestrova;

namespace {

class WeatherAdHelperTest : public ::testing::Test {
protected:
    // Installs an info dictionary with the banner unit id and a comma-and-space separated
    // test-device list, and resets the shared MobileAds state so configuration from earlier tests
    // does not carry over.
    void SetUp() override {
        info = Bundle::main().infoDictionary();
        info.insert("AdMobIDBanner", "unit-under-test");
        info.insert("AdTestDevices", "0123456789abcdef0123456789ABCDEF, FEDCBA9876543210FEDCBA9876543210");
        Bundle::setInfoDictionaryForTesting(&info);
        MobileAds::sharedInstance().resetForTesting();
        // The 390 x 100 container is a child of a shown window, so isHidden and isVisible on it
        // and on the banner reflect real visibility.
        container = new View(QRectF(0, 0, 390, 100), &window);
        window.resize(390, 844);
        window.show();
    }
    // Clears the bundle's pointer in TearDown, which runs before the fixture's members, info among
    // them, are destroyed.
    void TearDown() override { Bundle::setInfoDictionaryForTesting(nullptr); }

    QVariantMap info;
    QWidget window;
    View* container = nullptr;
    ViewController root;
};

TEST_F(WeatherAdHelperTest, LoadBeforeSetupDoesNothing) {
    WeatherAdHelper helper;
    // Without setup there is nothing to load: both pointers stay null.
    helper.loadBanner();
    EXPECT_TRUE(helper.bannerView.isNull());
    EXPECT_TRUE(helper.bannerMainView.isNull());
}

TEST_F(WeatherAdHelperTest, SetupMakesOneBannerAndLoadsItWithTheCollapsibleExtra) {
    WeatherAdHelper helper;
    helper.setup(&root, container);
    ASSERT_FALSE(helper.bannerView.isNull());
    BannerView* banner = helper.bannerView;
    EXPECT_EQ(banner->adSize(), QSizeF(320, 50));
    EXPECT_EQ(banner->adUnitID, "unit-under-test");
    EXPECT_EQ(banner->rootViewController, &root);
    EXPECT_EQ(banner->delegate(), &helper);
    EXPECT_EQ(banner->parentWidget(), nullptr);  // placed only when an ad arrives
    // The list from the info dictionary arrives split at the commas, trimmed and with the case of
    // each entry kept.
    EXPECT_EQ(MobileAds::sharedInstance().requestConfiguration().testDeviceIdentifiers,
              (QStringList{"0123456789abcdef0123456789ABCDEF", "FEDCBA9876543210FEDCBA9876543210"}));

    helper.loadBanner();
    EXPECT_EQ(helper.bannerView, banner);
    // Two loads after one explicit call: setup already issued the first.
    EXPECT_EQ(banner->loadCount(), 2);
    ASSERT_TRUE(banner->lastRequest().has_value());
    EXPECT_EQ(banner->lastRequest()->networkExtras().size(), 1);
    EXPECT_EQ(banner->lastRequest()->additionalParameters(), (QVariantMap{{"collapsible", "bottom"}}));
}

// With no ad network available, the load that setup starts ends in failure, and that must hide the
// container within 2000 ms even though it started visible.
TEST_F(WeatherAdHelperTest, NoAdNetworkHidesTheContainer) {
    WeatherAdHelper helper;
    container->setHidden(false);
    helper.setup(&root, container);
    QTRY_VERIFY_WITH_TIMEOUT(container->isHidden(), 2000);
}

TEST_F(WeatherAdHelperTest, AdAfterAFailureShowsTheContainerWithTheBannerBottomCentred) {
    WeatherAdHelper helper;
    helper.setup(&root, container);
    QTRY_VERIFY_WITH_TIMEOUT(container->isHidden(), 2000);

    helper.bannerViewDidReceiveAd(helper.bannerView);
    EXPECT_FALSE(container->isHidden());
    EXPECT_EQ(helper.bannerView->parentWidget(), container);
    // The banner is bottom-centred in the 390 x 100 container: x = (390 - 320) / 2 = 35 and y =
    // 100 - 50 = 50. After the resize to 500 x 120 it moves at once to x = 90, y = 70.
    EXPECT_EQ(helper.bannerView->frame(), QRectF(35, 50, 320, 50));

    container->setFrame(QRectF(0, 0, 500, 120));
    EXPECT_EQ(helper.bannerView->frame(), QRectF(90, 70, 320, 50));

    helper.bannerViewDidFailToReceiveAd(helper.bannerView, AdError{1, "no fill"});
    EXPECT_TRUE(container->isHidden());
    helper.bannerViewDidReceiveAd(helper.bannerView);
    EXPECT_FALSE(container->isHidden());
    // A second ad after a failure must not add the banner to the container twice.
    EXPECT_EQ(container->subviews().count(helper.bannerView.data()), 1);
}

// With no container, ads that arrive leave the banner unplaced and invisible, and a later failure
// must also pass without a container to hide.
TEST_F(WeatherAdHelperTest, AdWithoutAContainerIsNotShownAnywhere) {
    WeatherAdHelper helper;
    helper.setup(&root, nullptr);
    helper.bannerViewDidReceiveAd(helper.bannerView);
    helper.bannerViewDidReceiveAd(helper.bannerView);
    ASSERT_FALSE(helper.bannerView.isNull());
    EXPECT_FALSE(helper.bannerView->isVisible());
    helper.bannerViewDidFailToReceiveAd(helper.bannerView, AdError{1, "no fill"});
}

}  // namespace
