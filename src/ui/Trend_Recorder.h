#pragma once
#include "i18n/Language.h"
#include "link/Prompter.h"
#include "monitor/Csv_Log.h"
#include "monitor/Live_State.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace ui {

class Trend_Page;

// The trend page's own behaviour: each poll's readings into its plots, and their recording to a
// CSV file while "Record CSV..." is on. The window hands it the polls; it owns nothing else.
class Trend_Recorder : public QObject {
    Q_OBJECT
public:
    Trend_Recorder(Trend_Page& page, comlink::Prompter& prompter, std::function<i18n::Language()> language,
                   QObject* parent = nullptr);
    // The last poll's readings: the trend, and the recording when on.
    void Add_Sample(const monitor::Live_State& state, const QDateTime& now);

private:
    void Start();
    void Stop();

    Trend_Page& page_;
    comlink::Prompter& prompter_;
    std::function<i18n::Language()> language_;
    monitor::Csv_Log recording_;  // open while the recording runs
};

}  // namespace ui
