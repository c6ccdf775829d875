#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"
#include "config/Editor_Model.h"
#include "config/Editor_Values.h"
#include "curves/SenderCurve.h"
#include "editor/Scroll_Rules.h"

#include <QObject>

#include <functional>

namespace ui {

class Edit_Config_Page;

// Gives the editor's controls their behaviour (value labels, validated fields, crank-disconnect
// boxes, option lists) and binds them to the editor's model: a control the user changes sets the
// model, and a configuration loaded into the model is shown by the controls.
class Config_Editor : public QObject {
    Q_OBJECT
public:
    Config_Editor(Edit_Config_Page& page, config::Editor_Model& model, i18n::Language Language,
                  QObject* parent = nullptr);

    void Fill_OptionLists();
    // The editor's contents (the model's), and a whole configuration into them.
    const config::Editor_Values& Values() const { return model_.Values(); }
    config::Editor_Model& Model() { return model_; }
    void Show(const config::Editor_Values& values) { model_.Load(values); }
    // Decodes an image into the controls; returns the fields whose stored value was out of range.
    QStringList EditConfig_Value(const config::ConfigImage& image);
    // Shows the mains rows and relay functions for the AMF model, hides them for the auto-start one.
    void Apply_ModuleType(bool auto_start);

    // The overcurrent label, red when the full-load rating changed, black when the bar moved.
    void Update_Overcurrent_Label(bool red);

    // Says why a typed value was refused; the window routes it through its prompter.
    std::function<void(const QString&)> Warn = [](const QString&) {};

protected:
    // A bar with the focus takes a typed number (and arrow keys); a double click on a value label
    // lets the user type the value.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // An option of "Module Type" became selected (by the user or the program).
    void Module_Option_Selected(bool auto_start);

private:
    void Connect_Scroll_Bars();
    // An editor over the bar's value label, holding `start`; Enter (or leaving it) sets the bar,
    // Escape drops it.
    void Type_Value(const editor::Bar_Rule& bar_rule, const QString& start);
    // A typed number outside its field's range is clamped; the user is told so.
    void Say_If_Clamped(const QString& typed, int value, int min, int max);
    void Connect_Fields();
    void Bind_Model();
    void Show_Model();           // every control as the model holds it
    void Show_Word(int word);    // the control of one word
    int Field_Number(int word) const;

    Edit_Config_Page& page_;
    config::Editor_Model& model_;
    i18n::Language language_ = i18n::Language::English;
};

}  // namespace ui
