#include "ui/Live_Controls.h"

#include "ui/Indicators.h"
#include "ui/Live_Bindings.h"

#include <QLabel>

namespace ui {

namespace {
QColor Colour_Of(Colour colour, const QWidget* widget)
{
    switch (colour) {
    case Colour::Green: return Colours::Green;
    case Colour::Red: return Colours::Red;
    case Colour::Yellow: return Colours::Yellow;
    case Colour::Button_Face: return widget->palette().button().color();
    case Colour::White: break;
    }
    return Colours::White;
}
}  // namespace

QWidget* Live_Controls::Find_Widget(const QString& name)
{
    auto it = found_.constFind(name);
    if (it == found_.constEnd()) it = found_.insert(name, page_.findChild<QWidget*>(name));
    return *it;
}

void Live_Controls::Show(const monitor::Live_State& live)
{
    const Label_Texts labels = Window_Labels(live.measurements);
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        if (shown_labels_.value(it.key()) == it.value()) continue;
        if (auto* label = Find<QLabel>(it.key())) label->setText(it.value());
        shown_labels_[it.key()] = it.value();
    }
    const Indicator_Looks looks = Window_Looks(live.indicators, live.alarm, live.alarm_lamp_lit);
    for (auto it = looks.colours.begin(); it != looks.colours.end(); ++it)
        if (auto* lamp = Find<Lamp>(it.key())) {
            lamp->Set_Colour(Colour_Of(it.value(), lamp));
            drawn_lamps_.insert(it.key());
        }
    // Showing a widget that already shows costs nothing; the model's reshaping shows and hides some
    // of these too, so they are always set.
    for (auto it = looks.visible.begin(); it != looks.visible.end(); ++it)
        if (auto* w = Find<QWidget>(it.key())) {
            w->setVisible(it.value());
            status_labels_.insert(it.key());
        }
}

void Live_Controls::Show_Age(bool lost)
{
    // A label's own style sheet (the digits' colours, NORMAL's green) outranks the disabled look:
    // old values are greyed by a style of their own, put back when a read goes through.
    const auto age = [lost](QLabel* label) {
        static const char* const Own_Style = "kpl_own_style";
        if (!label->property(Own_Style).isValid()) label->setProperty(Own_Style, label->styleSheet());
        const QString own = label->property(Own_Style).toString();
        label->setStyleSheet(lost ? own + QStringLiteral(";color: #9a9a9a;") : own);
        label->setEnabled(!lost);
    };
    for (auto it = shown_labels_.begin(); it != shown_labels_.end(); ++it)
        if (auto* label = Find<QLabel>(it.key())) age(label);
    for (const QString& name : status_labels_)
        if (auto* label = Find<QLabel>(name)) age(label);
    for (const QString& name : drawn_lamps_)
        if (auto* lamp = Find<Lamp>(name)) lamp->setEnabled(!lost);
}

}  // namespace ui
