#pragma once
#include "config/Editor_Values.h"
#include "i18n/Language.h"

#include <QDateTime>
#include <QObject>

namespace config {

// Where what the editor holds was kept last: what a report of it says it is.
struct Config_Origin {
    enum class Kind { Factory, File, Controller_Read, Controller_Written };
    Kind kind = Kind::Factory;
    QString file_name;  // a file's name (File)
    QDateTime at;       // when it was read, written, loaded or saved
};

// The configuration editor's contents: the words, the curves of every sender position, the model,
// and what they were decoded from. The window's controls set it as the user changes them and show
// what it holds when a whole configuration comes in; every command that needs the editor's
// configuration (write, save, compare, report) takes it from here.
class Editor_Model : public QObject {
    Q_OBJECT
public:
    explicit Editor_Model(QObject* parent = nullptr) : QObject(parent) {}

    const Editor_Values& Values() const { return values_; }
    // The curve tables, which the curve editors change in place.
    curves::Curve_Tables& Curves() { return values_.curves; }

    // One field as a control now holds it.
    void Set_Word(int word, int value);
    void Set_Current_Address(int address);
    void Set_Auto_Start(bool auto_start);

    // A whole configuration in (the factory values, a compare's take): Loaded tells the controls.
    void Load(const Editor_Values& values);
    // A configuration decoded into the editor, as a read or a file load does; the fields its words
    // could not be held in are returned as readable lines and keep their values.
    QStringList Decode(const ConfigImage& image, i18n::Language Language);
    // What the editor holds now is the untouched state of the configuration it was decoded from: a
    // field counts as changed by the user when it differs from this.
    void Mark_Untouched();

    // The image the editor would write (Encode_Editor).
    std::optional<ConfigImage> Encode(QString* error, i18n::Language Language) const;

    // Unsaved changes: what the editor holds now is kept somewhere (read from or written to the
    // controller, loaded from or saved to a file, the factory values at the start), named `source`
    // for the user. Unsaved() is true once it differs from that in any word, the address, the model
    // or a curve, and false again when it is the same.
    void Mark_Kept(const QString& source, const Config_Origin& origin);
    bool Unsaved() const;
    const QString& Kept_Source() const { return kept_source_; }
    const Config_Origin& Kept_Origin() const { return kept_origin_; }
    // The curve editors change the tables in place: they say so here when they stored a curve.
    void Curves_Stored() { emit Contents_Changed(); }

signals:
    void Word_Changed(int word);
    void Loaded();
    // Anything in the editor changed (a word, the address, the model, a curve, a whole load).
    void Contents_Changed();

private:
    Editor_Values values_;
    struct Kept {
        std::array<int, Word_Count> word{};
        int current_address = 1;
        bool auto_start = false;
        curves::Curve_Tables curves;
    };
    Kept kept_;
    QString kept_source_;
    Config_Origin kept_origin_;
};

}  // namespace config
