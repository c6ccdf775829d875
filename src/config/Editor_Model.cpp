/*
 * Keeps the editor's values and tells listeners about changes; the single-field setters emit only
 * when a value really differs. Two baselines run side by side: the origin inside the values, which
 * Encode uses to restore untouched words, and the kept copy, which Unsaved compares against.
 * Moving one does not move the other.
 */
#include "config/Editor_Model.h"

#include <utility>

namespace config {

void Editor_Model::Set_Word(int word, int value)
{
    if (word < 0 || word >= Word_Count || values_.word[word] == value) return;
    values_.word[word] = value;
    emit Word_Changed(word);
    emit Contents_Changed();
}

void Editor_Model::Set_Current_Address(int address)
{
    if (std::exchange(values_.current_address, address) != address) emit Contents_Changed();
}

void Editor_Model::Set_Auto_Start(bool auto_start)
{
    if (std::exchange(values_.auto_start, auto_start) != auto_start) emit Contents_Changed();
}

void Editor_Model::Load(const Editor_Values& values)
{
    values_ = values;
    emit Loaded();
    emit Contents_Changed();
}

void Editor_Model::Mark_Kept(const QString& source, const Config_Origin& origin)
{
    kept_ = {values_.word, values_.current_address, values_.auto_start, values_.curves};
    kept_source_ = source;
    kept_origin_ = origin;
    emit Contents_Changed();
}

bool Editor_Model::Unsaved() const
{
    return values_.word != kept_.word || values_.current_address != kept_.current_address ||
           values_.auto_start != kept_.auto_start || !(values_.curves == kept_.curves);
}

QStringList Editor_Model::Decode(const ConfigImage& image, i18n::Language Language)
{
    // Starts from the current values because refused fields must keep theirs, and works on a copy
    // so listeners hear one load after everything is decoded.
    Editor_Values values = values_;
    const QStringList refused = EditConfig_Value(values, image, Language);
    Load(values);
    return refused;
}

void Editor_Model::Mark_Untouched()
{
    if (!values_.origin) return;
    // Other copies of the values may share this const origin, so a copy is altered and swapped in.
    // Its image and taken flags stay as decoded.
    auto settled = std::make_shared<Editor_Origin>(*values_.origin);
    settled->word = values_.word;
    settled->curves = values_.curves;
    settled->auto_start = values_.auto_start;
    values_.origin = std::move(settled);
}

std::optional<ConfigImage> Editor_Model::Encode(QString* error, i18n::Language Language) const
{
    return Encode_Editor(values_, error, Language);
}

}  // namespace config
