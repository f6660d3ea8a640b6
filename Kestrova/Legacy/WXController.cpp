/*
 * Builds and drives the older weather screen: a sharp background with a blurred copy, a paged
 * two-section table whose header holds the current conditions, the reminder time, the saved-places
 * bar and its add button, and an ad banner at the bottom. The controller is the delegate of the
 * web manager, the table, the time picker and the search screen. Web manager answers arrive in the
 * updateW/H/D callbacks, which fill the header labels and the hourlyRows and dailyRows lists that
 * the table's data-source methods read. The daily list also reschedules the local reminders. Saved
 * places live in citiesList, which is stored in user defaults and drawn by addCitiesView. The
 * reminder time lives in alarmH, alarmM and alarmAM. The update callbacks use the labels and the
 * table without checks, so they rely on viewDidLoad having built them.
 */
#include "Legacy/WXController.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "Config/ConfigVars.h"
#include "Data/SavedCities.h"
#include "Legacy/ImageEffects.h"
#include "Legacy/Logging.h"
#include "Legacy/Value1TableViewCell.h"
#include "Legacy/mRate.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Notifications/LocalNotifications.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Nib.h"
#include "Platform/UI/Window.h"
#include "Screens/Common/WeatherAdHelper.h"
#include "Screens/Reminders/AlarmHelper.h"
#include "Screens/Reminders/PushManager.h"

namespace kestrova {

namespace {

// Used both as the table's factory key in initTableView and as the dequeue identifier in
// cellForRowAt, so both must keep the same value.
const QString cellIdentifier = QStringLiteral("CellIdentifier");
// Three user-defaults keys that hold the reminder time as integers. The half key stores the
// picker's third-column row: 0 for the first half, 1 for the second.
const QString hourKey = QStringLiteral("timeAlarmH");
const QString minuteKey = QStringLiteral("timeAlarmM");
const QString halfKey = QStringLiteral("timeAlarmAM");

// A text of the configuration lookup (for these keys, the localized text).
QString configured(const char* key) { return ConfigVars::varForKey(QString::fromLatin1(key)).toString(); }

// The screen's frames are laid out for font sizes in device-independent pixels.
qreal pixelPoints(qreal size) {
    // Falls back to 96 dpi when there is no application or no primary screen.
    const qreal dpi = qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->logicalDotsPerInch() : 96;
    // Converts pixel sizes to points. For example, 20 px at 96 dpi gives 15 pt, and at 144 dpi
    // gives 10 pt. A zero or negative dpi is treated as 96.
    return size * 72.0 / (dpi > 0 ? dpi : 96);
}

// The screen's fonts by their names; where the family is not installed, the system font
// of the same size and weight.
QFont legacyFont(const QString& name, qreal size) {
    // The conversion runs before both the named lookup and the fallback, so both get the same
    // point size.
    size = pixelPoints(size);
    if (std::optional<QFont> f = fontNamed(name, size)) return *f;
    QFont::Weight weight = QFont::Normal;
    // "UltraLight" is tested before "Light" because it also ends with "Light" and would otherwise
    // get the lighter weight wrong.
    if (name.endsWith(QLatin1String("UltraLight")))
        weight = QFont::ExtraLight;
    else if (name.endsWith(QLatin1String("Light")))
        weight = QFont::Light;
    else if (name.endsWith(QLatin1String("Medium")))
        weight = QFont::Medium;
    else if (name.endsWith(QLatin1String("Bold")))
        weight = QFont::Bold;
    return systemFont(size, weight);
}

// Keeps the search screen for the next opening: a dismissed screen is let go by its
// presentation, but this one is made once and shown again.
class KeepAlive : public QObject {
public:
    using QObject::QObject;
    // Installed on the search screen by searchInPlaces. Returning true for DeferredDelete swallows
    // any deleteLater call, so the screen survives its dismissal. Every other event passes
    // through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        return event->type() == QEvent::DeferredDelete;
    }
};

// A place's name as a bounded text (a button shows half the bar at most).
QString placeName(const QVariant& value) {
    // Anything that is not a string, including a missing name, gives an empty title.
    if (value.typeId() != QMetaType::QString) return QString();
    QString name = value.toString();
    // Names longer than 100 characters are cut to 100.
    if (name.size() > 100) name.truncate(100);
    return name;
}

}  // namespace

WXController::WXController(QObject* parent)
    : ViewController(parent),
      hourlyFormatter(std::make_unique<DateFormatter>()),
      dailyFormatter(std::make_unique<DateFormatter>()) {
    // "h a" yields texts such as "3 PM". configureHourlyCell splits these on the space and checks
    // the last piece for AM or PM.
    hourlyFormatter->setDateFormat(QStringLiteral("h a"));
    // The full weekday name, which configureDailyCell matches against English day names.
    dailyFormatter->setDateFormat(QStringLiteral("EEEE"));
}

WXController::~WXController() {
    // Both objects may still hold this controller as delegate. Clearing the delegates keeps them
    // from calling into a controller that is being destroyed.
    if (webManager) webManager->setDelegate(nullptr);
    if (searchCont) searchCont->setDelegate(nullptr);
}

// MARK: set-up

void WXController::loadView() {
    // Uses the key window's size when there is a key window with non-empty bounds; otherwise the
    // window defaults.
    const Window* window = Window::keyWindow();
    const QSizeF size = window && !window->bounds().isEmpty()
                            ? window->bounds().size()
                            : QSizeF(Window::defaultWidth, Window::defaultHeight);
    setView(new View(QRectF(QPointF(0, 0), size)));
}

void WXController::viewDidLoad() {
    // The badge is cleared every time the view loads.
    Application::shared().setApplicationIconBadgeNumber(0);
    ViewController::viewDidLoad();
    View* root = view();
    root->setBackgroundColor(Qt::black);
    // If the frame is still empty, a 390 by 844 layout is assumed, so the header frames derived
    // from W and H are never zero.
    const qreal W = root->frame().width() > 0 ? root->frame().width() : 390;
    const qreal H = root->frame().height() > 0 ? root->frame().height() : 844;

    // Picker columns: hours 1 to 12, minutes 0 to 55 in steps of 5 (12 entries), and the two
    // localized halves. A stored time maps to rows hour-1, minute/5 and half.
    QStringList hours, minutes;
    for (int h = 1; h <= 12; ++h) hours << QString::number(h);
    for (int m = 0; m <= 55; m += 5) minutes << QString::number(m);
    pickerData = {hours, minutes, {configured("AM"), configured("PM")}};

    // The order matters: the background views come first, then the translucent dim layer, then the
    // table. Each later sibling stacks above the earlier ones.
    initBackgroundView();
    auto* dim = new View(root->bounds(), root);
    dim->setBackgroundColor(QColor(0, 0, 0, 26));
    dim->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    dim->setUserInteractionEnabled(false);
    dim->show();
    initTableView();

    // The table's header takes 70% of the screen height, so the first page shows the current
    // conditions and the table rows start below them.
    auto* head = new View(QRectF(0, 0, W, 0.7 * H));
    head->setBackgroundColor(Qt::transparent);
    header = head;
    tableView->setTableHeaderView(head);

    // headerLabel parents every label to header, so header has to be assigned above before any
    // label is made.
    cityLabel = headerLabel(QRectF(10, 10, W - 20, 50), QStringLiteral("HelveticaNeue-Light"), 35);
    cityLabel->setText(QStringLiteral("Loading......."));
    dayLabel = headerLabel(QRectF(0, cityLabel->frame().bottom() + 5, W, 40),
                           QStringLiteral("HelveticaNeue-UltraLight"), 35);
    {
        // Today's weekday is computed once at load with its own formatter. Nothing shown here
        // refreshes it later.
        DateFormatter weekday;
        weekday.setDateFormat(QStringLiteral("EEEE"));
        dayLabel->setText(weekday.string(Date::now()));
    }
    iconView = new ImageView(head);
    iconView->setFrame(QRectF(W / 2 - 25, dayLabel->frame().bottom() + 5, 50, 50));
    iconView->setContentMode(ContentMode::ScaleAspectFit);
    iconView->show();
    // The temperature sits at the left edge, top-aligned with the icon.
    temperatureLabel = headerLabel(QRectF(5, iconView->frame().top(), 100, 120),
                                   QStringLiteral("HelveticaNeue-UltraLight"), 90);
    temperatureLabel->setText(QStringLiteral("0°"));
    temperatureLabel->setTextAlignment(TextAlignment::Left);
    const QRectF t = temperatureLabel->frame();
    // Placed right of the temperature at three quarters of its height, then re-centred
    // horizontally on the icon on the next line.
    hiloLabel = headerLabel(QRectF(t.right() + 10, t.top() + 0.75 * t.height(), 150, 50),
                            QStringLiteral("HelveticaNeue-Light"), 28);
    hiloLabel->setCenter(QPointF(iconView->center().x(), hiloLabel->center().y()));
    hiloLabel->setText(QStringLiteral("0° / 0°"));
    // High before low in both languages.
    hiloLabel->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    // Takes the high/low label's size, then is centred under the icon, 15 below its bottom edge.
    conditionsLabel = headerLabel(hiloLabel->frame(), QStringLiteral("HelveticaNeue-Light"), 25);
    conditionsLabel->setCenter(
        QPointF(iconView->center().x(), iconView->center().y() + iconView->frame().height() / 2 + 15));

    auto* band = new Label(head);
    // A translucent strip starting one point above the icon. Its height is 70% of the high/low
    // label's top coordinate.
    band->setFrame(QRectF(0, iconView->frame().top() - 1, W, 0.7 * hiloLabel->frame().top()));
    band->setBackgroundColor(QColor(0, 0, 0, 26));
    band->setUserInteractionEnabled(false);
    band->show();
    // Moved behind the header's other children so it does not cover the labels.
    band->lower();

    auto* alarm = new Button(ButtonType::Custom, head);
    alarm->setFrame(QRectF(0, 0, 230, 40));
    QPointF alarmCentre = root->bounds().center();
    // At exactly 480 wide, the alarm button moves to 1.4× and 0.8× of the view's centre, and the
    // city label rises to 30% of its centre height.
    if (W == 480) {
        alarmCentre = QPointF(1.4 * root->bounds().center().x(), 0.8 * root->bounds().center().y());
        cityLabel->setCenter(QPointF(cityLabel->center().x(), cityLabel->center().y() * 0.3));
    }
    alarm->setCenter(alarmCentre);
    // Only the vertical position is reset: 12% of the height below the band. The horizontal centre
    // from above is kept.
    QRectF af = alarm->frame();
    af.moveTop(band->frame().bottom() + 0.12 * H);
    alarm->setFrame(af);
    alarm->setTitle(configured("ChangeAlarmTime"));
    alarm->setTitleColor(QColor(76, 217, 100));
    alarm->titleLabel()->setFont(legacyFont(QStringLiteral("HelveticaNeue-Bold"), 20));
    alarm->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    alarm->titleLabel()->setMinimumScaleFactor(0.5);
    alarm->addTarget(
        ControlEvent::TouchUpInside, [this] { changeAlarmTime(); }, this);
    alarm->show();
    alarmTimeButton = alarm;

    // The tap area has the alarm button's size and lies 1.3 button heights lower. The date label
    // shares its frame with interaction off, so touches on the time reach the tap area, which
    // opens the same picker.
    QRectF df = alarm->frame();
    df.moveCenter(QPointF(alarm->center().x(), alarm->center().y() + 1.3 * df.height()));
    auto* tapArea = new Button(ButtonType::Custom, head);
    tapArea->setFrame(df);
    tapArea->addTarget(
        ControlEvent::TouchUpInside, [this] { changeAlarmTime(); }, this);
    tapArea->show();
    dateLabel = headerLabel(df, QStringLiteral("HelveticaNeue-Bold"), 25);
    dateLabel->setUserInteractionEnabled(false);
    dateLabel->setAdjustsFontSizeToFitWidth(false);
    dateLabel->setText(QStringLiteral("1010101"));
    // Replaces the placeholder with the stored time, or with the 9:00 default if none is stored.
    setAlarmDateLabel();

    // Spans the gap between the bottom of the city label and the top of the alarm button, with two
    // lines.
    clothesLabel = headerLabel(QRectF(10, cityLabel->frame().bottom(), W - 20,
                                      alarm->frame().top() - cityLabel->frame().bottom()),
                               QStringLiteral("HelveticaNeue-Light"), 25);
    clothesLabel->setNumberOfLines(2);
    clothesLabel->setUserInteractionEnabled(false);

    // Set-up continues: the day's range once the first answers may be in, the location
    // provider, and the rating prompt.
    QPointer<WXController> self(this);
    // Two delayed refreshes, at 2 s and 3 s, of the header's range from the daily forecast. The
    // guarded pointer skips them if the controller is gone.
    for (int ms : {2000, 3000})
        dispatchMainAfter(ms, [self] {
            if (self) self->updateMinAndMaxTemp();
        });
    webManager = new WebManager(this);
    PushManager::initPush();
    // The delegate is set before startUpdating so the first callbacks already reach this
    // controller.
    webManager->setDelegate(this);
    webManager->startUpdating();
    mRate::shared().showMRate();

    // In a right-to-left interface the bar and its add button trade sides.
    const bool rtl = root->effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft;
    // The bar takes 90% of the width. In right-to-left layouts it is pushed to the right edge, at
    // x = 0.1 W.
    addCitiesView(QRectF(rtl ? W - 0.9 * W : 0, dateLabel->frame().bottom() + 4, 0.9 * W, 33));
    auto* add = new Button(ButtonType::Custom, head);
    // The 28-point add button goes on the side the bar leaves free. barFrame is set by
    // addCitiesView on the line above, so the vertical centring depends on that call running
    // first.
    add->setFrame(QRectF(rtl ? 5 : W - 28 - 5, std::floor(dateLabel->frame().bottom() - 28 - 1), 28, 28));
    add->setCenter(QPointF(add->center().x(), barFrame.center().y()));
    add->setImage(Image::named(QStringLiteral("addIcon.png")));
    add->setAccessibilityLabel(L("Add Place"));
    add->addTarget(
        ControlEvent::TouchUpInside, [this] { searchInPlaces(); }, this);
    add->show();
    addCityButton = add;
    // Runs last so the banner container is raised above everything built before it.
    createBanner();
}

Label* WXController::headerLabel(const QRectF& frame, const QString& fontName, qreal size) {
    auto* label = new Label(header);
    label->setFrame(frame);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::white);
    label->setFont(legacyFont(fontName, size));
    label->setTextAlignment(TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    // Long texts may shrink to 30% of the font size before they are cut.
    label->setMinimumScaleFactor(0.3);
    label->show();
    return label;
}

void WXController::initBackgroundView() {
    View* root = view();
    const Image background = Image::named(QStringLiteral("bg"));
    // Two full-size image views: the sharp picture, and above it a blurred copy at alpha 0.
    // scrollViewDidScroll fades the blurred copy in as the table pages down.
    auto* sharp = new ImageView(background, root);
    sharp->setContentMode(ContentMode::ScaleAspectFill);
    sharp->setFrame(root->bounds());
    sharp->setClipsToBounds(true);
    sharp->show();
    backgroundImageView = sharp;
    auto* blurred = new ImageView(root);
    blurred->setContentMode(ContentMode::ScaleAspectFill);
    blurred->setFrame(root->bounds());
    blurred->setClipsToBounds(true);
    blurred->setAlpha(0);
    blurred->show();
    blurredImageView = blurred;

    // The picture is drawn here (its renderer belongs to this thread); the blur runs in
    // the background and lands when it is ready.
    QSizeF size = root->bounds().size();
    // The picture is rendered at a 390 by 844 fallback size when the view has no size yet.
    if (size.isEmpty()) size = QSizeF(390, 844);
    const QImage picture = background.rendered(size.toSize());
    QPointer<ImageView> target(blurred);
    // The blur with radius 10 runs on a global queue and is handed back on the main queue. The
    // guarded pointer drops the result if the image view was destroyed in the meantime.
    dispatchGlobal([picture, target] {
        const QImage soft = ImageEffects::blurredImage(picture, 10);
        dispatchMain([soft, target] {
            if (target) target->setImage(Image::fromImage(soft));
        });
    });
    screenHeight = root->frame().height() - 20 - 5;
}

void WXController::initTableView() {
    auto* table = new TableView(view());
    table->setBackgroundColor(Qt::transparent);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorColor(QColor(255, 255, 255, 51));
    // Paging means one scroll step is one table height; blurAlpha measures its fade against this.
    table->isPagingEnabled = true;
    // Cells the table builds itself carry the same identifier as the ones dequeued.
    table->registerFactory(cellIdentifier, [] { return new Value1TableViewCell(cellIdentifier); });
    table->show();
    tableView = table;
}

void WXController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    const QRectF b = view()->bounds();
    if (backgroundImageView) backgroundImageView->setFrame(b);
    if (blurredImageView) blurredImageView->setFrame(b);
    // Always 0 on this platform (see getXmarg).
    const int M = getXmarg();
    // The table starts at M/2 + 20 and leaves room for the banner. For example, with M = 0, a
    // height of 844 and a banner height B, the table is 844 − 25 − B tall.
    if (tableView)
        tableView->setFrame(QRectF(0, M / 2 + 20, b.width(),
                                   b.height() - 20 - WeatherAdHelper::bannerHeight - 5 - 1.5 * M));
    if (bannerContainer) {
        QRectF f(0, 0, b.width(), WeatherAdHelper::bannerHeight);
        // The banner is centred horizontally, with its bottom edge M above the bottom of the view.
        f.moveCenter(QPointF(b.width() / 2, b.height() - WeatherAdHelper::bannerHeight / 2 - M));
        bannerContainer->setFrame(f);
    }
}

int WXController::bottomMargin(bool phone, double nativeHeightPixels) {
    // Non-phones never get a margin. For phones, only native pixel heights 1792, 2436 and 2688
    // give 30; every other height gives 0. The height is truncated to an integer first.
    if (!phone) return 0;
    const int height = int(nativeHeightPixels);
    return height == 1792 || height == 2436 || height == 2688 ? 30 : 0;
}

// A desktop window is no phone: no home-indicator margin.
int WXController::getXmarg() const { return bottomMargin(false, 0); }

// Safe to call more than once: the helper and the container are each created only once.
void WXController::createBanner() {
    if (!adHelper) adHelper = new WeatherAdHelper(this);
    if (!bannerContainer) {
        auto* container = new View(view());
        container->setBackgroundColor(Qt::transparent);
        container->show();
        bannerContainer = container;
    }
    // The unit id is a configured identifier: the console only hears that it was set.
    qCDebug(lcLegacy).noquote() << "[ConfigVars varForKey:PLIST_AdMobIDBanner] set";
    // The container must exist before setup gets it. Raising it and running layout at once give it
    // its frame without waiting for the next layout pass.
    adHelper->setup(this, bannerContainer);
    bannerContainer->raise();
    viewWillLayoutSubviews();
}

// MARK: saved places

void WXController::initCities() {
    // Cleared first, so reloading never duplicates places.
    citiesList.clear();
    const QVariant stored = UserDefaults::standard().object(QStringLiteral("citiesList"));
    // A stored value that is not a list reads as no places. Entries that are not maps are skipped,
    // and they disappear from storage at the next save.
    if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : stored.toList())
            if (entry.typeId() == QMetaType::QVariantMap) citiesList.append(entry);
    }
    qCDebug(lcLegacy).noquote() << "citiesList" << citiesList.size();
}

void WXController::saveCities() {
    UserDefaults& defaults = UserDefaults::standard();
    // The whole list is written back each time. The place's index in the list is also its button
    // tag minus one.
    defaults.setObject(citiesList, QStringLiteral("citiesList"));
    if (!defaults.synchronize()) qCWarning(lcLegacy).noquote() << "citiesList could not be saved";
}

void WXController::addCitiesView(const QRectF& frame) {
    barFrame = frame;
    initCities();
    auto* bar = new ScrollView;
    bar->setFrame(frame);
    bar->setBackgroundColor(QColor(0, 0, 0, 51));
    bar->showsHorizontalScrollIndicator = false;
    bar->showsVerticalScrollIndicator = false;
    bar->setClipsToBounds(true);
    bar->setCornerRadius(5);
    // Reset so that, after a rebuild, it only points at a button of the new bar.
    lastAddedCity = nullptr;
    const QFont titleFont = systemFont(pixelPoints(20));
    // With no places, the bar shows a single button that opens the search, and it has no scroll
    // content.
    if (citiesList.isEmpty()) {
        auto* none = new Button(ButtonType::Custom);
        none->setFrame(QRectF(0, 0, frame.width(), frame.height()));
        none->setTitle(L("There are no saved places"));
        none->setTitleColor(Qt::white);
        none->titleLabel()->setFont(titleFont);
        none->titleLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
        none->addTarget(
            ControlEvent::TouchUpInside, [this] { searchInPlaces(); }, this);
        bar->addSubview(none);
        none->show();
        bar->setContentSize(QSizeF(0, 0));
    } else {
        qreal x = 0;
        // The loop makes shown + 1 buttons. Tag 0 is the current place, and tags 1 to shown are
        // places 0 to shown − 1. For example, 3 places with a cap of 10 give tags 0, 1, 2 and 3.
        // Places beyond the cap get no button.
        const int shown = int(std::min<qsizetype>(citiesList.size(), maxPlacesShown));
        for (int i = 0; i <= shown; ++i) {
            const QString title =
                i == 0 ? L("Current Place") : placeName(citiesList[i - 1].toMap().value(QStringLiteral("name")));
            // Each button is as wide as its title, but never wider than half the bar.
            const qreal width = std::min(QFontMetricsF(titleFont).horizontalAdvance(title), frame.width() / 2);
            auto* button = new Button(ButtonType::Custom);
            button->setFrame(QRectF(x, 0, width, frame.height()));
            button->setTitle(title);
            button->setTitleColor(Qt::white);
            button->titleLabel()->setFont(titleFont);
            button->titleLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
            // cityClicked and removeAgain both turn the tag back into a list index by subtracting
            // 1.
            button->setTag(i);
            // The guard turns a tap on a button that has since been destroyed into no action.
            QPointer<Button> guard(button);
            button->addTarget(
                ControlEvent::TouchUpInside,
                [this, guard] {
                    if (guard) cityClicked(guard);
                },
                this);
            // Only place buttons get the press-down that starts the hold-to-remove timer; the
            // current place cannot be removed. lastAddedCity ends up as the last place button
            // made.
            if (i > 0) {
                button->addTarget(
                    ControlEvent::TouchDown,
                    [this, guard] {
                        if (guard) cityClickedDown(guard);
                    },
                    this);
                lastAddedCity = button;
            }
            bar->addSubview(button);
            button->show();
            // Buttons are spaced 20 apart and each start is floored. For example, widths 80.4 and
            // 60 give starts 0 and 100, with x = 180 after the loop.
            x = std::floor(x + width + 20);
        }
        // The content width is the final x, which includes a trailing gap of 20.
        bar->setContentSize(QSizeF(x, 0));
        // Right to left: "Current Place" at the right end, the bar scrolled to it.
        if (bar->effectiveUserInterfaceLayoutDirection() == LayoutDirection::RightToLeft) {
            // Each button is mirrored inside the wider of the content and the bar. For example,
            // with span 300, a button at 0 of width 80 moves to 220. The bar then scrolls to its
            // right end when the content is wider than the bar.
            const qreal span = std::max(x, frame.width());
            for (QWidget* w : bar->contentView()->subviews())
                if (auto* b = qobject_cast<Button*>(w)) {
                    const QRectF f = b->frame();
                    b->setFrame(QRectF(span - f.x() - f.width(), f.y(), f.width(), f.height()));
                }
            if (x > frame.width()) bar->setContentOffset(QPointF(x - frame.width(), 0));
        }
    }
    // The tag lets the next rebuild find and remove this bar, so bars never stack up in the
    // header.
    bar->setTag(citiesBarTag);
    if (header) {
        if (View* old = header->viewWithTag(citiesBarTag)) old->removeFromSuperview();
        header->addSubview(bar);
    }
    bar->show();
    scrollViewCities = bar;
}

// Keeps the current bar's frame; barFrame is used only when no bar exists yet.
void WXController::rebuildBar() { addCitiesView(scrollViewCities ? scrollViewCities->frame() : barFrame); }

void WXController::cityClicked(Button* button) {
    if (!button) return;
    const int tag = button->tag();
    // The current-place button drops any chosen place name and session, then restarts location
    // updates instead of requesting a fixed place.
    if (tag == 0) {
        selectedCityName.clear();
        webManager->setSession(nullptr);
        webManager->startUpdating();
        return;
    }
    // Clearing the selection here also cancels a pending removal, because removeAgain only acts on
    // a button that is still selected.
    button->setSelected(false);
    showPlace(tag - 1);
}

void WXController::showPlace(qsizetype index) {
    if (index < 0 || index >= citiesList.size()) return;
    const QVariantMap city = citiesList[index].toMap();
    // This name takes the place of the answer's location name in the city label.
    selectedCityName = placeName(city.value(QStringLiteral("name")));
    // A missing or non-numeric latitude or longitude becomes 0 when savedCityNumber yields
    // nothing.
    webManager->setCurrentLocation(CLLocation(savedCityNumber(city.value(QStringLiteral("lat"))).value_or(0),
                                              savedCityNumber(city.value(QStringLiteral("lon"))).value_or(0)));
    webManager->getWCondition();
}

void WXController::cityClickedDown(Button* button) {
    if (!button) return;
    qCDebug(lcLegacy).noquote() << "cityClickedDown" << button->tag();
    // The selected state marks the hold. If the finger lifts before removalHoldMs, cityClicked
    // clears it and the timed removeAgain does nothing.
    button->setSelected(true);
    QPointer<Button> guard(button);
    QPointer<WXController> self(this);
    dispatchMainAfter(removalHoldMs, [self, guard] {
        if (self && guard) self->removeAgain(guard);
    });
}

void WXController::removeAgain(Button* button) {
    if (!button) return;
    qCDebug(lcLegacy).noquote() << "removeAgain" << button->tag() << button->isSelected();
    if (!button->isSelected()) return;
    const int index = button->tag() - 1;
    // Checks the tag against the list as it is now, since the list may have shrunk since the bar
    // was built.
    if (index < 0 || index >= citiesList.size()) return;
    const QString name = placeName(citiesList[index].toMap().value(QStringLiteral("name")));
    auto* alert = AlertController::alertController(
        L("Remove Place!"), QStringLiteral("%1 %2").arg(L("Do you want to remove"), name),
        AlertControllerStyle::Alert);
    QPointer<WXController> self(this);
    alert->addAction(L("Yes"), AlertActionStyle::Default, [self, index, name](AlertAction*) {
        // The list may have changed while the question was open: remove that place only.
        if (!self || index >= self->citiesList.size() ||
            placeName(self->citiesList[index].toMap().value(QStringLiteral("name"))) != name)
            return;
        // Removing, saving and rebuilding the bar all follow in order, so the tags match the
        // indices again.
        self->citiesList.removeAt(index);
        self->saveCities();
        self->rebuildBar();
    });
    // "No" only closes the question. The button stays selected until it is pressed again.
    alert->addAction(L("No"), AlertActionStyle::Default);
    presentViewController(alert, true);
}

// MARK: search

void WXController::searchInPlaces() {
    if (!searchCont) {
        // The search screen is made once, from the nib when possible and directly otherwise. It is
        // parented to this controller and kept alive by the filter, so later openings reuse the
        // same screen and its state.
        auto* search =
            qobject_cast<SearchViewController*>(Nib::instantiateViewController(QStringLiteral("SearchViewController")));
        if (!search) search = new SearchViewController;
        search->setParent(this);
        if (!searchKeeper) searchKeeper = new KeepAlive(this);
        search->installEventFilter(searchKeeper);
        searchCont = search;
    }
    // Opening the screen while it is already showing does nothing.
    if (presentedViewController() == searchCont) return;
    // A screen shown before leaves its old presentation behind: the view leaves it first.
    if (PresentationController* old = searchCont->presentationController()) {
        if (searchCont->isViewLoaded()) searchCont->view()->detachFromSuperview();
        delete old;
    }
    searchCont->setDelegate(this);
    searchCont->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    presentViewController(searchCont, true);
}

void WXController::updateLocationsWithNameCoordinates(const QString& name, const CLPlacemark& coordinates) {
    // A placemark without a location stores coordinates 0, 0.
    const CLLocationCoordinate2D c =
        coordinates.location ? coordinates.location->coordinate() : CLLocationCoordinate2D{};
    updateLocationsWithNameLongitudeLatitude(name, c.longitude, c.latitude);
}

void WXController::updateLocationsWithNameLongitudeLatitude(const QString& name, double longitude,
                                                            double latitude) {
    // Appended without a check for duplicates. The new place becomes the last list entry, the last
    // button and the one chosen.
    citiesList.append(QVariantMap{{QStringLiteral("name"), name},
                                  {QStringLiteral("lon"), longitude},
                                  {QStringLiteral("lat"), latitude}});
    selectedCityName = name;
    saveCities();
    rebuildBar();
    // CLLocation takes latitude first, while this method receives longitude first.
    webManager->setCurrentLocation(CLLocation(latitude, longitude));
    webManager->getWCondition();
}

// MARK: location provider

void WXController::locationUpdated() { webManager->getWCondition(); }

void WXController::locationNotAvailable() {
    // With no location and no saved place, the search opens so the user can pick one.
    if (citiesList.isEmpty()) {
        searchInPlaces();
        return;
    }
    // The place added last, also when the bar's cap leaves it without a button (then
    // lastAddedCity is the last button shown, not the last place).
    if (lastAddedCity && lastAddedCity->tag() == citiesList.size()) lastAddedCity->setSelected(false);
    // Falls back to the most recently added place.
    showPlace(citiesList.size() - 1);
}

QString WXController::degreesText(const std::optional<double>& value) {
    // A missing value shows as 0. Values round to whole degrees: 21.6 gives "22°", and -0.4 gives
    // "-0", which the next line turns into "0°".
    QString text = QString::asprintf("%.0f", value.value_or(0));
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text + QStringLiteral("°");
}

QString WXController::capitalized(const QString& text) {
    // Lowercases the text, then capitalizes the first letter after each run of whitespace. For
    // example, "SCATTERED clouds" becomes "Scattered Clouds".
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

void WXController::updateWConditionWithNewCondition(const std::shared_ptr<WXCondition>& condition) {
    if (!condition) return;
    const WXCondition& r = *condition;
    temperatureLabel->setText(degreesText(r.temperature));
    conditionsLabel->setText(capitalized(r.conditionDescription.value_or(QString())));
    // An empty selected name means the current place, so the answer's own location name is shown.
    cityLabel->setText(selectedCityName.isEmpty() ? r.locationName.value_or(QString()) : selectedCityName);
    const std::optional<QString> image = r.imageName();
    // A missing icon, or one the table lacks, clears the image.
    iconView->setImage(image ? Image::named(*image) : Image());
    hiloLabel->setText(degreesText(r.tempHigh) + QStringLiteral(" / ") + degreesText(r.tempLow));
}

void WXController::updateHConditionWithNewCondition(const QVariantList& conditions) {
    hourlyRows = WXCondition::fromVariantList(conditions);
    tableView->reloadData();
}

void WXController::updateDConditionWithNewCondition(const QVariantList& conditions) {
    dailyRows = WXCondition::fromVariantList(conditions);
    // weathersDaily keeps its own copy of the list for reminder scheduling and the header range.
    // After one second the reminders are rebuilt from it.
    weathersDaily = dailyRows;
    QPointer<WXController> self(this);
    dispatchMainAfter(1000, [self] {
        if (self) self->updateDailyPushes();
    });
    tableView->reloadData();
}

// Answers of this kind are accepted and ignored.
void WXController::updateOneCallWeather(const std::shared_ptr<WXCondition>&) {}

// MARK: tables

int WXController::numberOfSectionsInTableView(TableView*) { return 2; }

int WXController::numberOfRowsInSection(TableView*, int section) {
    // Each section has one title row before its data rows.
    if (section == 0) return int(hourlyRows.size()) + 1;
    // The daily section shows at most 6 days, so it has 7 rows at most.
    return int(std::min<qsizetype>(dailyRows.size(), 6)) + 1;
}

// Every row, including the title rows, has the same height.
std::optional<qreal> WXController::heightForRowAt(TableView*, const IndexPath&) { return rowHeight; }

TableViewCell* WXController::cellForRowAt(TableView* table, const IndexPath& indexPath) {
    auto* cell = qobject_cast<Value1TableViewCell*>(table->dequeueReusableCell(cellIdentifier, indexPath));
    // Falls back to a new cell when the table gives none or gives another type.
    if (!cell) cell = new Value1TableViewCell(cellIdentifier);
    // Styling is set again on every call because cells are reused across sections and row kinds.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(QColor(0, 0, 0, 51));
    cell->textLabel()->setTextColor(Qt::white);
    cell->detailTextLabel()->setTextColor(Qt::white);
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (row == 0) {
        configureHeaderCell(cell, section == 0 ? configured("HourlyForecast") : configured("DailyForecast"));
        return cell;
    }
    const QList<std::shared_ptr<WXCondition>>& list = section == 0 ? hourlyRows : dailyRows;
    if (row - 1 < list.size() && list[row - 1]) {
        if (section == 0)
            configureHourlyCell(cell, *list[row - 1]);
        else
            configureDailyCell(cell, *list[row - 1]);
    }
    return cell;
}

void WXController::configureHeaderCell(Value1TableViewCell* cell, const QString& title) {
    cell->textLabel()->setFont(legacyFont(QStringLiteral("HelveticaNeue-Medium"), 18));
    cell->textLabel()->setTextAlignment(TextAlignment::Right);
    cell->textLabel()->setText(title);
    // A reused cell may still hold a forecast row's detail text and image, so both are cleared.
    cell->detailTextLabel()->setText(QString());
    cell->imageView()->setImage(Image());
    cell->setNeedsLayout();
}

void WXController::configureHourlyCell(Value1TableViewCell* cell, const WXCondition& weather) {
    Label* text = cell->textLabel();
    Label* detail = cell->detailTextLabel();
    text->setFont(legacyFont(QStringLiteral("HelveticaNeue-Light"), 18));
    detail->setFont(legacyFont(QStringLiteral("HelveticaNeue-Medium"), 18));
    text->setTextAlignment(TextAlignment::Natural);
    // A missing date is formatted as time 0.
    QString hour = hourlyFormatter->string(weather.date.value_or(Date{0}));
    // Rows for 12, 1 and 2 AM get black text; all other hours get white.
    const bool night = hour == QLatin1String("12 AM") || hour == QLatin1String("1 AM") ||
                       hour == QLatin1String("2 AM");
    text->setTextColor(night ? Qt::black : Qt::white);
    // "3 PM" splits into "3" and "PM" and is rebuilt as "3 <localized PM> : description". A text
    // without a trailing AM or PM keeps the bare formatter output and no description.
    const QStringList pieces = hour.split(QLatin1Char(' '));
    const QString description = weather.conditionDescription.value_or(QString());
    if (pieces.last() == QLatin1String("AM"))
        hour = QStringLiteral("%1 %2 : %3").arg(pieces.first(), configured("AM"), description);
    else if (pieces.last() == QLatin1String("PM"))
        hour = QStringLiteral("%1 %2 : %3").arg(pieces.first(), configured("PM"), description);
    // Arabic-Indic digits from the formatter are turned into ASCII digits.
    text->setText(replaceArabicNumbers(hour));
    detail->setText(degreesText(weather.temperature));
    const std::optional<QString> image = weather.imageName();
    cell->imageView()->setImage(image ? Image::named(*image) : Image());
    cell->imageView()->setContentMode(ContentMode::ScaleAspectFit);
    text->setAdjustsFontSizeToFitWidth(true);
    text->setMinimumScaleFactor(0.5);
    detail->setAdjustsFontSizeToFitWidth(true);
    detail->setMinimumScaleFactor(0.5);
    cell->setNeedsLayout();
}

void WXController::configureDailyCell(Value1TableViewCell* cell, const WXCondition& weather) {
    Label* text = cell->textLabel();
    Label* detail = cell->detailTextLabel();
    text->setFont(legacyFont(QStringLiteral("HelveticaNeue-Light"), 18));
    detail->setFont(legacyFont(QStringLiteral("HelveticaNeue-Medium"), 18));
    text->setTextAlignment(TextAlignment::Natural);
    text->setTextColor(Qt::white);
    QString day = dailyFormatter->string(weather.date.value_or(Date{0}));
    // Only English weekday names are matched, each mapped to a configured short key. A day text
    // that matches none is shown as it is, without the description.
    static const QList<std::pair<const char*, const char*>> shortNames = {
        {"Saturday", "Sat"}, {"Sunday", "Sun"},   {"Monday", "Mon"}, {"Tuesday", "Tue"},
        {"Wednesday", "Wed"}, {"Thursday", "Thu"}, {"Friday", "Fri"}};
    for (const auto& [full, shortName] : shortNames) {
        if (day == QLatin1String(full)) {
            day = QStringLiteral("%1: %2").arg(configured(shortName),
                                               weather.conditionDescription.value_or(QString()));
            break;
        }
    }
    text->setText(day);
    text->setAdjustsFontSizeToFitWidth(true);
    text->setMinimumScaleFactor(0.5);
    detail->setText(degreesText(weather.tempHigh) + QStringLiteral(" / ") + degreesText(weather.tempLow));
    // The "high / low" order is kept in right-to-left layouts too.
    detail->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    detail->setAdjustsFontSizeToFitWidth(true);
    detail->setMinimumScaleFactor(0.5);
    const std::optional<QString> image = weather.imageName();
    cell->imageView()->setImage(image ? Image::named(*image) : Image());
    cell->imageView()->setContentMode(ContentMode::ScaleAspectFit);
    cell->setNeedsLayout();
}

QString WXController::replaceArabicNumbers(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Maps U+0660 to U+0669 onto '0' to '9' by their offset; for example, U+0663 becomes '3'.
        if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

qreal WXController::blurAlpha(qreal offsetY, qreal pageHeight) {
    // A zero, negative or NaN page height, or a non-finite offset, gives 0.
    if (!(pageHeight > 0) || !std::isfinite(offsetY)) return 0;
    // The scrolled fraction of one page, clamped to 0 through 1. For example, an offset of 422 on
    // an 844 page gives 0.5, and a negative bounce offset gives 0.
    return std::min<qreal>(std::max<qreal>(offsetY, 0) / pageHeight, 1);
}

void WXController::scrollViewDidScroll(ScrollView* scrollView) {
    if (!scrollView || !blurredImageView) return;
    // Uses the scrolled view's own height as the page.
    blurredImageView->setAlpha(blurAlpha(scrollView->contentOffset().y(), scrollView->bounds().height()));
}

// MARK: reminder time

void WXController::readStoredTime() {
    // Only times the picker can show, as the forecast screen decides: anything else reads as
    // not set.
    const std::optional<AlarmHelper::Time> t = AlarmHelper::storedTime();
    // A missing time reads as all zeros, and alarmH 0 is what setAlarmDateLabel treats as unset.
    alarmH = t ? int(t->hour) : 0;
    alarmM = t ? int(t->minute) : 0;
    alarmAM = t ? int(t->halfDay) : 0;
}

QString WXController::timeText() const {
    const QStringList halves = pickerData.value(2);
    // The half is the picker's own localized text. An out-of-range index leaves it blank.
    const QString half = alarmAM >= 0 && alarmAM < halves.size() ? halves[alarmAM] : QString();
    // Pads to two digits: alarmH 9, alarmM 5 and alarmAM 1 give "09:05 " followed by the second
    // half's text.
    return QString::asprintf("%02i:%02i ", alarmH, alarmM) + half;
}

void WXController::setAlarmDateLabel() {
    // Stored values are read only when none are in memory yet.
    if (alarmH == 0) readStoredTime();
    if (alarmH == 0) {
        // The default is 9:00 in the picker's second half. It is saved at once, so the store and
        // the label agree.
        alarmH = 9;
        alarmM = 0;
        alarmAM = 1;
        saveTime();
    }
    if (dateLabel) dateLabel->setText(timeText());
}

void WXController::saveTime() {
    UserDefaults& defaults = UserDefaults::standard();
    // Each value is stored as a 64-bit integer under its own key.
    defaults.setObject(QVariant::fromValue(qint64(alarmH)), hourKey);
    defaults.setObject(QVariant::fromValue(qint64(alarmM)), minuteKey);
    defaults.setObject(QVariant::fromValue(qint64(alarmAM)), halfKey);
    if (!defaults.synchronize()) qCWarning(lcLegacy).noquote() << "the reminder time could not be saved";
}

void WXController::changeAlarmTime() {
    View* root = view();
    // A second opening replaces the earlier overlay instead of stacking a new one over it.
    if (timeV) timeV->removeFromSuperview();
    auto* overlay = new View(root->bounds(), root);
    overlay->setBackgroundColor(QColor(0, 0, 0, 204));
    overlay->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto* picker = new PickerView(overlay);
    // Times read left to right in both languages.
    picker->setSemanticContentAttribute(SemanticContentAttribute::ForceLeftToRight);
    // The picker is 320 wide at its natural height, centred horizontally and resting on the bottom
    // edge of the view.
    const QSizeF pickerSize(320, picker->intrinsicContentSize().height());
    QRectF pf(QPointF(0, 0), pickerSize);
    pf.moveCenter(QPointF(root->bounds().center().x(), root->bounds().height() - pickerSize.height() / 2));
    picker->setFrame(pf);
    picker->setTextColor(Qt::white);
    picker->setDataSource(this);
    picker->setDelegate(this);
    picker->show();
    timePicker = picker;

    auto* cancel = new Button(ButtonType::Custom, overlay);
    cancel->setFrame(QRectF(0, pf.top(), 200, 40));
    cancel->setTitle(configured("Cancel"));
    cancel->setTitleColor(Qt::white);
    cancel->addTarget(
        ControlEvent::TouchUpInside, [this] { cancelAlarmTime(); }, this);
    cancel->setEscapeKeyEquivalent(true);
    cancel->show();
    auto* select = new Button(ButtonType::Custom, overlay);
    select->setFrame(QRectF(overlay->bounds().width() - 200, pf.top(), 200, 40));
    select->setTitle(configured("Select"));
    select->setTitleColor(Qt::white);
    select->addTarget(
        ControlEvent::TouchUpInside, [this] { selectAlarmTime(); }, this);
    select->setReturnKeyEquivalent(true);
    select->show();
    // The keys work the wheels, Return and Esc the buttons; none reach the screen behind.
    overlay->setKeyboardModal(true);

    overlay->show();
    overlay->raise();
    timeV = overlay;
    // Data must be loaded before rows are selected. The rows come from the current state: for
    // example, hour 9 gives row 8 and minute 35 gives row 7. The max calls keep 0 values at the
    // first row.
    picker->reloadAllComponents();
    picker->selectRow(std::max(0, alarmH - 1), 0, false);
    picker->selectRow(std::max(0, alarmM) / 5, 1, false);
    picker->selectRow(alarmAM, 2, false);
}

void WXController::cancelAlarmTime() {
    if (timeV) timeV->removeFromSuperview();
    // Picker moves change the time in memory as they happen, so cancelling reloads the stored time
    // to discard them. If nothing is stored, the 9:00 default is saved.
    readStoredTime();
    if (alarmH == 0) setAlarmDateLabel();
    if (dateLabel) dateLabel->setText(timeText());
}

void WXController::selectAlarmTime() {
    if (timeV) timeV->removeFromSuperview();
    // The chosen time is saved before the reminders are rebuilt, because replaceDailyPushes reads
    // the time in memory.
    saveTime();
    if (dateLabel) dateLabel->setText(timeText());
    updateDailyPushes();
}

QString WXController::reminderText(const WXCondition& day) {
    // For example: "<Tomorrow>: light rain, Max 22°, Min 14°". The description is used as it
    // comes, without capitalizing.
    return QStringLiteral("%1: %2, Max %3").arg(configured("Tomorrow"), day.conditionDescription.value_or(QString()),
                                                degreesText(day.tempHigh) + QStringLiteral(", Min ") +
                                                    degreesText(day.tempLow));
}

void WXController::updateDailyPushes() {
    qCDebug(lcLegacy).noquote() << "update pishes ";
    // Without a forecast the pending reminders stay as they are.
    if (weathersDaily.isEmpty()) return;
    // The old set and the new one change places in one write of the store, so there is no
    // moment without reminders (nor an autostart entry removed and written again).
    UserNotificationCenter::current().performBatch([this] { replaceDailyPushes(); });
}

void WXController::replaceDailyPushes() {
    // Every pending reminder is cancelled first, including when only one day is known, so a
    // single-day forecast leaves no reminders.
    LocalNotifications::cancelAllLocalNotifications();
    if (weathersDaily.size() == 1) return;
    const Calendar calendar = Calendar::current();
    // The time is converted to 24-hour form: 12 in the first half gives 0, 12 in the second half
    // gives 12, and 9 in the second half gives 21.
    const int hour = alarmH % 12 + (alarmAM == 1 ? 12 : 0);
    // Day i gets a reminder at the chosen time on its own date, carrying day i+1's forecast. So n
    // days give at most n − 1 reminders.
    for (qsizetype i = 0; i + 1 < weathersDaily.size(); ++i) {
        // The header's range is refreshed once, on the first pass through the loop.
        if (i == 0) updateMinAndMaxTemp();
        const std::shared_ptr<WXCondition>& day = weathersDaily[i];
        const std::shared_ptr<WXCondition>& next = weathersDaily[i + 1];
        if (!day || !next) continue;
        const std::optional<Date> fire =
            calendar.dateBySettingTime(hour, alarmM, 0, day->date.value_or(Date{0}));
        // Days whose time cannot be set on the calendar are skipped.
        if (!fire) continue;
        PushManager::scheduleLocalPush(reminderText(*next), *fire);
    }
}

void WXController::updateMinAndMaxTemp() {
    // The first daily entry is taken as today. Without one, the header keeps its current text.
    if (weathersDaily.isEmpty() || !weathersDaily.first()) return;
    const WXCondition& today = *weathersDaily.first();
    if (hiloLabel) hiloLabel->setText(degreesText(today.tempHigh) + QStringLiteral(" / ") + degreesText(today.tempLow));
    qCDebug(lcLegacy).noquote() << "updateMinAndMaxTemp" << (hiloLabel ? hiloLabel->text() : QString());
}

int WXController::numberOfComponents(PickerView*) { return 3; }

int WXController::numberOfRowsInComponent(PickerView*, int component) {
    // Columns and rows outside pickerData give no rows and an empty title instead of failing.
    return component >= 0 && component < pickerData.size() ? int(pickerData[component].size()) : 0;
}

QString WXController::titleForRow(PickerView*, int row, int component) {
    if (component < 0 || component >= pickerData.size()) return QString();
    const QStringList& column = pickerData[component];
    return row >= 0 && row < column.size() ? column[row] : QString();
}

void WXController::didSelectRow(PickerView*, int row, int component) {
    const QString chosen = titleForRow(nullptr, row, component);
    qCDebug(lcLegacy).noquote() << "pickerData[component][row];  " + chosen;
    // Row 0 or 1 of the third column sets the half; other rows leave it unchanged.
    if (component == 2 && (row == 0 || row == 1)) alarmAM = row;
    // The minute is read back from the row's text; for example, "35" gives 35.
    if (component == 1) alarmM = chosen.toInt();
    if (component == 0) alarmH = chosen.toInt();
    // An hour text that does not parse would give 0, which is read as unset elsewhere, so it is
    // forced to 1.
    if (alarmH == 0) alarmH = 1;
    // The label follows the wheels at once, but the time is stored only on Select.
    if (dateLabel) dateLabel->setText(timeText());
}

}  // namespace kestrova
