#pragma once
#include "ui/Live_Bindings.h"
#include "monitor/Live_State.h"

#include <QHash>
#include <QSet>
#include <QString>

class QWidget;

namespace ui {

// The controls of one page that the live presentation names, and what they show: each poll's
// reading texts, lamp colours and shown elements are drawn into them, and only what changed since
// the state drawn last costs a repaint. Names the page does not hold are passed over.
class Live_Controls {
public:
    explicit Live_Controls(QWidget& page) : page_(page) {}

    void Show(const monitor::Live_State& live);
    // The last readings, lamps and status labels stay through an outage, greyed as old until a read
    // goes through.
    void Show_Age(bool lost);
    // A control of the page by name (found once); null when the page has none of that name or type.
    template <class W>
    W* Find(const QString& name);

private:
    QWidget* Find_Widget(const QString& name);

    QWidget& page_;
    QHash<QString, QWidget*> found_;
    Label_Texts shown_labels_;  // the reading labels' texts now on screen
    QSet<QString> drawn_lamps_;           // the lamps and the status labels the state has drawn
    QSet<QString> status_labels_;
};

template <class W>
W* Live_Controls::Find(const QString& name)
{
    return qobject_cast<W*>(Find_Widget(name));
}

}  // namespace ui
