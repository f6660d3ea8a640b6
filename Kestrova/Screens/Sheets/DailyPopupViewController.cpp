/*
 * Builds the day-detail sheet's view in code and fills its table from the presenter. loadView
 * creates the sky background, a grabber bar and a transparent table whose data source is this
 * controller. viewDidLoad registers the cell and, only when a day is set, has the presenter build
 * its four sections and reloads. Each row becomes a DailyWeatherTableViewCell configured from the
 * presenter's row of the same index. An out-of-range row or a cell of another class yields a plain
 * empty cell.
 */
#include "Screens/Sheets/DailyPopupViewController.h"

#include "Screens/Common/LayoutAnchors.h"
#include "Screens/Common/NightSkyView.h"
#include "Screens/Forecast/Cells/DailyWeatherTableViewCell.h"

namespace kestrova {

namespace {
const QString cellIdentifier = QStringLiteral("DailyWeatherTableViewCell");
constexpr qreal grabberTop = 8;
constexpr qreal grabberHeight = 5;
}  // namespace

DailyPopupViewController::DailyPopupViewController(QObject* parent) : ViewController(parent) {}

// The interface file's layout: the sky, a grabber at the top edge and the table under it,
// the table's data source connected to the controller.
void DailyPopupViewController::loadView() {
    auto* root = new NightSkyView;
    setView(root);

    auto* grabber = new View;
    grabber->setBackgroundColor(QColor(255, 255, 255, 110));
    grabber->setCornerRadius(grabberHeight / 2);
    root->addSubview(grabber);
    Anchors anchors = makeAnchors(std::nullopt, std::nullopt, grabberTop, std::nullopt, 40, grabberHeight);
    anchors.centerX = 0;
    grabber->setAnchors(anchors);

    auto* table = new TableView;
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableViewSeparatorStyle::None);
    table->setRowHeight(TableView::automaticDimension);
    table->estimatedRowHeight = 220;
    table->allowsSelection = false;
    root->addSubview(table);
    // grabberTop + grabberHeight + 8 = 21, which puts the table's top 8 points below the grabber's
    // bottom edge.
    table->setAnchors(makeAnchors(0, 0, grabberTop + grabberHeight + 8, 0));
    table->setDataSource(this);
    tableView = table;
}

void DailyPopupViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!tableView) return;
    tableView->registerNib(cellIdentifier, cellIdentifier);
    // Without a day no sections are added, so the table keeps zero rows.
    if (!weather) return;
    presentation.addWeatherSection(*weather);
    presentation.addPrecipitationSection(*weather);
    presentation.addWindSection(*weather);
    presentation.addEarthSection(*weather);
    tableView->reloadData();
}

int DailyPopupViewController::numberOfRowsInSection(TableView* table, int section) {
    Q_UNUSED(table);
    Q_UNUSED(section);
    // The table has one section, so every row of the presentation belongs to it.
    return int(presentation.rows.size());
}

TableViewCell* DailyPopupViewController::cellForRowAt(TableView* table, const IndexPath& indexPath) {
    // Guards the index into rows. A request outside 0..rows.size()-1 gets an empty cell instead.
    if (indexPath.row < 0 || indexPath.row >= presentation.rows.size()) return new TableViewCell;
    TableViewCell* dequeued = table->dequeueReusableCell(cellIdentifier);
    auto* cell = qobject_cast<DailyWeatherTableViewCell*>(dequeued);
    if (!cell) {
        // Something else under our identifier: it shows nothing of ours, so it goes.
        if (dequeued) {
            dequeued->hide();
            dequeued->deleteLater();
        }
        return new TableViewCell;
    }
    // Row i shows section i in the order added: Weather, Precipitation, Wind, Earth.
    cell->presenter = presentation.rows[indexPath.row];
    cell->configure();
    return cell;
}

}  // namespace kestrova
