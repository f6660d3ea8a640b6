// The platform-service stand-ins: what they answer and record, and the push-messaging file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/Messaging.h"
#include "Platform/Services/MobileAds.h"
#include "Platform/Services/NotificationAuthorization.h"
#include "Platform/Services/ServiceLog.h"
#include "Platform/Services/StoreReview.h"
#include "Platform/Services/TrackingAuthorization.h"

namespace kestrova {
namespace {

// One push-messaging file scenario: the bytes written to the file, no file at all when bytes is
// empty, and whether MessagingOptions::fromContentsOfFile is expected to return options for it.
struct PushFileCase {
    const char* name;
    std::optional<QByteArray> bytes;  // nothing: no file at all
    bool usable;
};

// Names the case in test listings.
void PrintTo(const PushFileCase& c, std::ostream* os) { *os << c.name; }

// Encodes a map as an XML property list; most cases use it, and the Binary case covers the other
// format with the same map.
QByteArray plist(const QVariantMap& map) { return PropertyList::serialize(map, PropertyList::Format::Xml); }

class MessagingOptionsTest : public ::testing::TestWithParam<PushFileCase> {};

// Writes the file only when the case has bytes, so Missing reads a path inside an existing
// temporary directory where nothing was written; a usable file must give exactly the two values of
// the complete map.
TEST_P(MessagingOptionsTest, OptionsComeOnlyFromACompleteFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PushMessaging-Info.plist"));
    if (GetParam().bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*GetParam().bytes);
    }
    const std::optional<MessagingOptions> options = MessagingOptions::fromContentsOfFile(path);
    ASSERT_EQ(options.has_value(), GetParam().usable);
    if (options) {
        EXPECT_EQ(options->appID, QStringLiteral("1:2:linux"));
        EXPECT_EQ(options->senderID, QStringLiteral("42"));
    }
}

// The one map that both accepted cases encode; the appID and senderID the test expects match it.
const QVariantMap complete{{QStringLiteral("AppID"), QStringLiteral("1:2:linux")},
                           {QStringLiteral("SenderID"), QStringLiteral("42")}};

// Each rejected case breaks one requirement of a usable file: it exists, parses as a property
// list, holds both keys, has a non-empty AppID and has SenderID as a string rather than a number.
// The name lambda turns each case name into the parameter suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, MessagingOptionsTest,
    ::testing::Values(
        PushFileCase{"Missing", std::nullopt, false}, PushFileCase{"Empty", QByteArray(), false},
        PushFileCase{"NotAPropertyList", QByteArray("AppID=1:2:linux\nSenderID=42\n"), false},
        PushFileCase{"Complete", plist(complete), true},
        PushFileCase{"Binary", PropertyList::serialize(complete, PropertyList::Format::Binary), true},
        PushFileCase{"NoSender", plist({{QStringLiteral("AppID"), QStringLiteral("1:2:linux")}}), false},
        PushFileCase{
            "EmptyAppID",
            plist({{QStringLiteral("AppID"), QString()}, {QStringLiteral("SenderID"), QStringLiteral("42")}}),
            false},
        PushFileCase{
            "NumberSender",
            plist({{QStringLiteral("AppID"), QStringLiteral("1:2:linux")}, {QStringLiteral("SenderID"), 42}}),
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty path gives nothing, just as a path with no file does.
TEST(MessagingOptionsPathTest, EmptyPathGivesNothing) {
    EXPECT_FALSE(MessagingOptions::fromContentsOfFile(QString()).has_value());
}

class ServiceStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceLog::clear();
        TrackingAuthorization::resetForTesting();
        StoreReview::resetForTesting();
        NotificationAuthorization::current().resetForTesting();
        MobileAds::sharedInstance().resetForTesting();
    }
};

// None of the three answers may arrive inside its request call; they come later, and the log holds
// the three requests in call order.
TEST_F(ServiceStandInsTest, PermissionAnswersComeLaterOnTheMainThread) {
    std::optional<bool> granted;
    NotificationAuthorization::current().requestAuthorization(
        NotificationAuthorization::Alert, [&](bool ok, const std::optional<QString>& error) {
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            granted = ok;
        });
    std::optional<TrackingAuthorization::Status> tracking;
    TrackingAuthorization::requestTrackingAuthorization(
        [&](TrackingAuthorization::Status s) { tracking = s; });
    bool adsStarted = false;
    MobileAds::sharedInstance().start([&] { adsStarted = true; });
    EXPECT_FALSE(granted.has_value()) << "never inside the request";
    EXPECT_FALSE(tracking.has_value());
    EXPECT_FALSE(adsStarted);

    ASSERT_TRUE(QTest::qWaitFor([&] { return granted && tracking && adsStarted; }, 1000));
    EXPECT_TRUE(*granted);
    EXPECT_EQ(*tracking, TrackingAuthorization::Status::Denied);
    EXPECT_EQ(ServiceLog::entries(), (QStringList{"NotificationAuthorization.requestAuthorization alert",
                                                  "TrackingAuthorization.request", "MobileAds.start"}));
}

// Relies on SetUp resetting the count: two calls give 2 and two log entries.
TEST_F(ServiceStandInsTest, ReviewRequestsAreCounted) {
    StoreReview::requestReview();
    StoreReview::requestReview();
    EXPECT_EQ(StoreReview::requestCount(), 2);
    EXPECT_EQ(ServiceLog::entries(), (QStringList{"StoreReview.requestReview", "StoreReview.requestReview"}));
}

// requestConfiguration() gives the shared configuration itself, so an assignment through it is
// seen by the next call.
TEST_F(ServiceStandInsTest, TestDevicesStayOnTheSharedConfiguration) {
    MobileAds::sharedInstance().requestConfiguration().testDeviceIdentifiers = {QStringLiteral("device-a")};
    EXPECT_EQ(MobileAds::sharedInstance().requestConfiguration().testDeviceIdentifiers,
              QStringList{QStringLiteral("device-a")});
}

class GoneDelegate : public QObject, public NotificationAuthorizationDelegate {};

TEST_F(ServiceStandInsTest, DelegatesAreHeldWeakly) {
    auto* delegate = new GoneDelegate;
    NotificationAuthorization::current().setDelegate(delegate);
    EXPECT_EQ(NotificationAuthorization::current().delegate(), delegate);
    delete delegate;
    EXPECT_EQ(NotificationAuthorization::current().delegate(), nullptr);
}

}  // namespace
}  // namespace kestrova
