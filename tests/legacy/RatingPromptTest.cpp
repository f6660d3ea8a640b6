// The rating prompt's counter sequence and choices, and the leftover interface classes.
#include <gtest/gtest.h>

#include "Legacy/CitiesCollectionViewCell2.h"
#include "Legacy/CitiesViewController.h"
#include "Legacy/WeatherCellTableViewCell.h"
#include "Legacy/mRate.h"
#include "LegacyTestSupport.h"
#include "Platform/Services/StoreReview.h"
#include "Platform/Services/URLOpener.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"

namespace kestrova::testing {
namespace {

// The counter lives in defaults under "rated1" as a string; each test starts with it removed and
// with the StoreReview and URLOpener recorders reset, so counts and opened URLs belong to one
// test.
class RatingPromptTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        StoreReview::resetForTesting();
        URLOpener::resetForTesting();
        UserDefaults::standard().removeObject("rated1");
    }
    // Reports "(none)" for an absent counter.
    static QString stored() { return UserDefaults::standard().string("rated1").value_or("(none)"); }
    // Takes a QVariant so a case can store a non-string value such as the integer 4.
    static void store(const QVariant& v) { UserDefaults::standard().setObject(v, "rated1"); }
};

TEST_F(RatingPromptTest, AFreshInstallAsksAtTheFifthLoadAndThenEverySeventh) {
    QList<bool> asked;
    QStringList values;
    // Each showMRate call stands for one load: an absent counter becomes "1", 6 wraps to 0, and a
    // prompt comes whenever the counter moves from 4 to 5, here at loads 5 and 12.
    for (int load = 1; load <= 14; ++load) {
        asked.append(mRate::shared().showMRate());
        values.append(stored());
    }
    EXPECT_EQ(values, QStringList({"1", "2", "3", "4", "5", "6", "0", "1", "2", "3", "4", "5", "6", "0"}));
    EXPECT_EQ(asked, QList<bool>({false, false, false, false, true, false, false, false, false, false, false,
                                  true, false, false}));
}

TEST_F(RatingPromptTest, TheWrapAroundRuleAndUnreadableCounters) {
    // Counters 6 and 149 wrap to 0, while 150 and 90 simply count on; anything not read as a plain
    // non-negative number in a string restarts at "1" without a prompt: letters, empty, absent, an
    // integer-typed value, one too large, or a negative.
    struct Case {
        QVariant before;
        QString after;
        bool asks;
    } cases[] = {
        {QString("6"), "0", false},   {QString("149"), "0", false}, {QString("150"), "151", false},
        {QString("4"), "5", true},    {QString("abc"), "1", false}, {QString(""), "1", false},
        {QVariant(), "1", false},     {QVariant(4), "1", false},    {QString("99999999999999999999"), "1", false},
        {QString("-3"), "1", false},  {QString("90"), "91", false},
    };
    for (const Case& c : cases) {
        // An invalid QVariant stands for an absent counter, so the key is removed instead of
        // stored.
        if (c.before.isValid())
            store(c.before);
        else
            UserDefaults::standard().removeObject("rated1");
        EXPECT_EQ(mRate::shared().showMRate(), c.asks) << c.before.toString().toStdString();
        EXPECT_EQ(stored(), c.after) << c.before.toString().toStdString();
    }
}

TEST_F(RatingPromptTest, ThePromptOffersItsThreeChoicesOverTheWindow) {
    ViewController host;
    auto window = uitest::showInWindow(&host);
    store(QString("4"));
    ASSERT_TRUE(mRate::shared().showMRate());
    // Presentation may happen after showMRate returns, so the test polls for it.
    ASSERT_TRUE(waitUntil([&] { return host.presentedViewController() != nullptr; }));
    auto* alert = qobject_cast<AlertController*>(host.presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Rate us!!!");
    EXPECT_EQ(alert->message(), "If you like us Rate us!");
    QStringList titles;
    for (AlertAction* a : alert->actions()) titles << a->title();
    EXPECT_EQ(titles, QStringList({"Rate It Now", "No, it's bad app", "Remind Me Later"}));
    // Choosing the first action, Rate It Now, sets the counter to 90; the handler may run later,
    // hence the wait that follows.
    alert->performAction(alert->actions()[0]);
    ASSERT_TRUE(waitUntil([&] { return stored() == "90"; }));
    // "Rate It Now" opens the application's store page, not the review request.
    EXPECT_EQ(URLOpener::openedURLs(), QList<QUrl>({QUrl("itms-apps://itunes.apple.com/app/id1234567890")}));
    EXPECT_EQ(StoreReview::requestCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return host.presentedViewController() == nullptr; }));
    // host was declared before window, so window is destroyed first; taking host back out leaves
    // the window without the stack-owned controller at that point.
    window->takeRootViewController();
}

TEST_F(RatingPromptTest, TheChoicesPushTheNextQuestionOut) {
    // Remind Me Later leaves the counter at 5, so the next load would count on to 6 without
    // asking; the "No, it's bad app" choice sets 90 and opens nothing.
    store(QString("5"));
    mRate::shared().alertViewDidDismissWithButtonIndex(mRate::RemindMeLater);
    EXPECT_EQ(stored(), "5");
    mRate::shared().alertViewDidDismissWithButtonIndex(mRate::NoBadApp);
    EXPECT_EQ(stored(), "90");
    EXPECT_EQ(StoreReview::requestCount(), 0);
    EXPECT_TRUE(URLOpener::openedURLs().isEmpty());
    // From 90 the count runs to 149, wraps to 0 and asks again at 4: the 65th load.
    int loads = 0;
    bool asked = false;
    // The cap of 100 stops the loop if no prompt ever comes; loads then reads 100 and the check
    // fails instead of hanging.
    while (!asked && loads < 100) {
        asked = mRate::shared().showMRate();
        ++loads;
    }
    EXPECT_EQ(loads, 65);
}

TEST_F(RatingPromptTest, TheStoreLinkKeepsAnyIdentifierInsideItsPath) {
    // Each identifier, string or number, is trimmed and percent-encoded into the path, so '/',
    // '?', '#', '&', '+' and '%' stay inside it. Empty, absent, list-typed or over-long
    // identifiers open nothing, yet the counter still becomes 90.
    struct Case {
        QVariant id;
        QString encodedPath;  // empty: nothing is opened
    } cases[] = {
        {QString("1234567890"), "/app/id1234567890"},
        {QVariant(qint64(987654321)), "/app/id987654321"},
        {QString(" 42 "), "/app/id42"},
        {QString("12/../34"), "/app/id12%2F..%2F34"},
        {QString("12?x=1#top"), "/app/id12%3Fx%3D1%23top"},
        {QString("1 2&3+4%5"), "/app/id1%202%263%2B4%255"},
        {QString::fromUtf8("١٢٣"), "/app/id%D9%A1%D9%A2%D9%A3"},
        {QString(), ""},
        {QVariant(), ""},
        {QVariant(QVariantList{1}), ""},
        {QString(mRate::maxStoreIDLength + 1, QLatin1Char('7')), ""},
    };
    for (const Case& c : cases) {
        URLOpener::resetForTesting();
        // setInfo hands the changed dictionary to the bundle before the choice reads it.
        setInfo("AppStoreID", c.id);
        store(QString("5"));
        mRate::shared().alertViewDidDismissWithButtonIndex(mRate::RateItNow);
        const QString label = c.id.toString();
        EXPECT_EQ(stored(), "90") << label.toStdString();
        EXPECT_EQ(StoreReview::requestCount(), 0);
        if (c.encodedPath.isEmpty()) {
            EXPECT_TRUE(URLOpener::openedURLs().isEmpty()) << label.toStdString();
            continue;
        }
        ASSERT_EQ(URLOpener::openedURLs().size(), 1) << label.toStdString();
        const QUrl url = URLOpener::openedURLs().first();
        EXPECT_EQ(url.scheme(), "itms-apps");
        EXPECT_EQ(url.host(), "itunes.apple.com");
        // FullyEncoded shows the escapes themselves, e.g. "12/../34" must appear as id12%2F..%2F34
        // so no path segment is resolved away.
        EXPECT_EQ(url.path(QUrl::FullyEncoded), c.encodedPath) << label.toStdString();
        EXPECT_FALSE(url.hasQuery()) << label.toStdString();
        EXPECT_FALSE(url.hasFragment()) << label.toStdString();
        // Decoding gives back the trimmed identifier, so the encoding loses nothing; for the
        // qint64 case the label is its decimal text.
        EXPECT_EQ(url.path(QUrl::FullyDecoded), "/app/id" + label.trimmed());
        // The identifier is configuration: no console line carries it.
        for (const QString& line : ConsoleCapture::lines())
            EXPECT_FALSE(line.contains(label.trimmed())) << line.toStdString();
    }
}

TEST(LeftoverClasses, TheSampleCollectionShowsThreePlaces) {
    CitiesViewController controller;
    auto window = uitest::showInWindow(&controller);
    ASSERT_TRUE(controller.collectionView);
    // Layout is forced and flushed so the cells exist before cellForItemAt asks for them.
    controller.collectionView->ensureLayout();
    uitest::flushLayout();
    EXPECT_EQ(controller.collectionView->numberOfItemsInSection(0), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        CollectionViewCell* cell = controller.collectionView->cellForItemAt(IndexPath::forRow(i, 0));
        ASSERT_TRUE(cell) << i;
        EXPECT_TRUE(qobject_cast<CitiesCollectionViewCell2*>(cell));
        // Each cell's name is read from the label tagged 1 in its content view.
        auto* label = qobject_cast<Label*>(cell->contentView()->viewWithTag(1));
        ASSERT_TRUE(label);
        names << label->text();
    }
    EXPECT_EQ(names, QStringList({"Ammano", "alriad", "mecca mukarramah"}));
    EXPECT_EQ(controller.citiesList[1].toMap().value("long").toString(), "24.7136");
    window->takeRootViewController();
}

TEST(LeftoverClasses, TheWeatherCellHasItsTitleLabel) {
    WeatherCellTableViewCell cell;
    ASSERT_TRUE(cell.labelTitle);
    // Checks only that the nib hook and selection run on a cell built in code and that the
    // selection sticks.
    cell.awakeFromNib();
    cell.setSelected(true);
    EXPECT_TRUE(cell.isSelected());
}

}  // namespace
}  // namespace kestrova::testing
