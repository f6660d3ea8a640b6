// Each layer logs under its own category: debug lines are off unless a rule turns them on
// (QT_LOGGING_RULES), information and warnings show.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "App/Logging.h"
#include "Config/ConfigVars.h"
#include "Config/Logging.h"
#include "Data/Logging.h"
#include "FoundationFixture.h"
#include "Legacy/Logging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Logging.h"
#include "Platform/Notifications/Logging.h"
#include "Screens/Logging.h"

using namespace kestrova;

namespace {

// One captured message: its type, the name of its category and its text.
struct Line {
    QtMsgType type;
    QString category;
    QString text;
};

// Collects the lines that get past the category filters while it lives.
class Console {
public:
    // A message without a category is recorded with an empty category name.
    Console() {
        sink = &lines;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
            sink->append({type, QString::fromUtf8(context.category ? context.category : ""), m});
        });
    }
    ~Console() { qInstallMessageHandler(previous); }
    QList<Line> lines;

private:
    static inline QList<Line>* sink = nullptr;
    QtMessageHandler previous;
};

// Starts from Qt's default category rules and restores the test main's rules afterwards, so the
// other suites keep their debug output.
class LoggingCategoriesTest : public test::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Bundle::setInfoDictionaryForTesting(&info);
        QLoggingCategory::setFilterRules(QString());  // the defaults, as a user's terminal has them
    }
    void TearDown() override {
        // Back to the rules the test main sets.
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*.debug=true\nkestrova.startup.debug=false"));
        FoundationTest::TearDown();
    }
    QVariantMap info{{"WeatherID", "test-id-1"}, {"WeatherID2", "test-id-2"}, {"WeatherID3", "test-id-3"}};
};

}  // namespace

// Checks the category name of each of the seven layers and that, under the default rules, debug is
// off while info and warnings are on.
TEST_F(LoggingCategoriesTest, EachLayerHasItsCategoryWithDebugOffAndWarningsOn) {
    const QList<std::pair<const QLoggingCategory*, const char*>> categories = {
        {&lcConfig(), "kestrova.config"},   {&lcNetwork(), "kestrova.network"},
        {&lcScreens(), "kestrova.screens"}, {&lcLegacy(), "kestrova.legacy"},
        {&lcApp(), "kestrova.app"},         {&lcNotifications(), "kestrova.notifications"},
        {&lcPlatform(), "kestrova.platform"}};
    for (const auto& [category, name] : categories) {
        SCOPED_TRACE(name);
        EXPECT_STREQ(category->categoryName(), name);
        EXPECT_FALSE(category->isDebugEnabled());
        EXPECT_TRUE(category->isInfoEnabled());
        EXPECT_TRUE(category->isWarningEnabled());
    }
}

// A ConfigVars lookup logs nothing by default, nothing under a rule meant for another layer, and a
// debug line under kestrova.config once that category is switched on.
TEST_F(LoggingCategoriesTest, ALayersDebugLinesShowOnlyWhenARuleTurnsThemOn) {
    {
        Console console;
        EXPECT_EQ(ConfigVars::varForKey("WeatherID2").toString(), "APPID=test-id-2&lang=En");
        // The streamed text is evaluated only when the check fails, and then the list is not
        // empty, so first() has an element to return.
        EXPECT_TRUE(console.lines.isEmpty()) << console.lines.first().text.toStdString();
    }
    // Another layer's rule leaves this one quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.network.debug=true"));
    {
        Console console;
        ConfigVars::varForKey("WeatherID2");
        EXPECT_TRUE(console.lines.isEmpty());
    }
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.config.debug=true"));
    Console console;
    ConfigVars::varForKey("WeatherID2");
    ASSERT_FALSE(console.lines.isEmpty());
    EXPECT_EQ(console.lines.first().type, QtDebugMsg);
    EXPECT_EQ(console.lines.first().category, "kestrova.config");
    EXPECT_EQ(console.lines.first().text, "STR WeatherID2");
}

// Under the default rules the warning and the info line get through and the debug line is dropped,
// which leaves exactly two captured lines in order.
TEST_F(LoggingCategoriesTest, WarningsShowWithoutAnyRule) {
    Console console;
    qCWarning(lcNetwork) << "a warning";
    qCInfo(lcNotifications) << "some information";
    qCDebug(lcNetwork) << "a debug line";
    ASSERT_EQ(console.lines.size(), 2);
    EXPECT_EQ(console.lines[0].text, "a warning");
    EXPECT_EQ(console.lines[1].text, "some information");
}
