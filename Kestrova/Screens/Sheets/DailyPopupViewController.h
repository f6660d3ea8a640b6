#pragma once

#include <QPointer>
#include <optional>

#include "Data/DailyWeather.h"
#include "Platform/UI/RefreshControl.h"  // TableView.h needs it complete
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Screens/Sheets/DailyPoupViewPresenter.h"

namespace kestrova {

// The day-detail sheet: one forecast day in four sections (Weather, Precipitation, Wind,
// Earth), built once when the view loads from the day set before. It has no action of
// its own; the presentation's dismissal closes it.
class DailyPopupViewController : public ViewController, public TableViewDataSource {
    Q_OBJECT
public:
    explicit DailyPopupViewController(QObject* parent = nullptr);

    QPointer<TableView> tableView;
    DailyPoupViewPresenter presentation;
    // The day to show; set by the opener before the view loads.
    std::optional<DailyWeather> weather;

    void loadView() override;
    void viewDidLoad() override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAt(TableView* tableView, const IndexPath& indexPath) override;
};

}  // namespace kestrova
