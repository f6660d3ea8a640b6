#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <memory>

#include "Data/ElevationHelper.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Location/LocationPlatform.h"
#include "Platform/UI/Window.h"
#include "RenderToPng.h"

namespace kestrova::testing {

// Private defaults, the interface language of the test, no compass unless a test gives one,
// and no known height.
class CardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        UserDefaults::setStandardPathForTesting(dir.filePath(QStringLiteral("defaults.plist")));
        LocationPlatform::resetForTesting();
        LocationPlatform::setHeadingAvailableForTesting(false);
        ElevationHelper::resetForTesting();
        setLanguage("en");
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::processEvents();
        LocationPlatform::resetForTesting();
        ElevationHelper::resetForTesting();
        UserDefaults::standard().removeObject(QStringLiteral("AppleLanguages"));
        Localization::reload();
        UserDefaults::setStandardPathForTesting(QString());
    }

    static void setLanguage(const char* code) {
        UserDefaults::standard().setObject(QVariantList{QString::fromLatin1(code)}, QStringLiteral("AppleLanguages"));
        Localization::reload();
    }

    // Shows the view alone in a phone-wide window at the height, laid out.
    template <class V>
    V* show(V* view, qreal height) {
        window = std::make_unique<Window>();
        window->resize(Window::defaultWidth, int(height));
        window->addSubview(view);
        view->setFrame(QRectF(0, 0, Window::defaultWidth, height));
        window->show();
        view->show();
        uitest::flushLayout(4);
        return view;
    }

    // Shows two views one above the other in one phone-wide window, each at its height.
    void showStacked(View* top, qreal topHeight, View* bottom, qreal bottomHeight) {
        auto* both = new View;
        both->addSubview(top);
        both->addSubview(bottom);
        show(both, topHeight + bottomHeight);
        top->setFrame(QRectF(0, 0, Window::defaultWidth, topHeight));
        bottom->setFrame(QRectF(0, topHeight, Window::defaultWidth, bottomHeight));
    }

    QTemporaryDir dir;
    std::unique_ptr<Window> window;
};

}  // namespace kestrova::testing
