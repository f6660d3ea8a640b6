#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QVariantList>
#include <memory>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/View.h"
#include "RenderToPng.h"
#include "Screens/Forecast/Cells/CellText.h"

namespace kestrova::cellstest {

// The interface language of a test ("en" or "ar"), with its direction; back to the
// device's default afterwards.
class CellsTest : public ::testing::Test {
protected:
    void useLanguage(const QString& code) {
        UserDefaults::standard().setObject(QVariantList{code}, QStringLiteral("AppleLanguages"));
        Localization::reload();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        UserDefaults::standard().removeObject(QStringLiteral("AppleLanguages"));
        Localization::reload();
        TimeZone::setCurrentForTesting(QString());
        QCoreApplication::processEvents();
    }
};

// A cell made from its prototype as the table makes it (awakeFromNib), inside a shown host
// of the width, sized as the cell asks.
template <class Cell>
struct Hosted {
    std::unique_ptr<View> host;
    Cell* cell;

    explicit Hosted(Cell* made, qreal width = 390) : host(std::make_unique<View>()), cell(made) {
        cell->awakeFromNib();
        host->resize(int(width), 400);
        host->addSubview(cell);
        host->show();
        relayout();
    }
    void relayout() {
        const QSizeF fit = cell->sizeThatFits(QSizeF(host->width(), 0));
        host->resize(host->width(), int(fit.height()));
        cell->setFrame(QRectF(0, 0, host->width(), fit.height()));
        cell->setNeedsLayout();
        uitest::flushLayout(4);
    }
};

// What a label reads, without its direction marks.
inline QString shown(const QString& text) { return withoutDirectionMarks(text); }

// An instant from a wall-clock time in UTC on 2026-12-16.
inline Date utcOn16Dec(int hour, int minute, int second = 0) {
    return Date{1797379200.0 + hour * 3600 + minute * 60 + second};
}

}  // namespace kestrova::cellstest
