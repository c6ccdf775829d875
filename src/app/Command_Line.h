#pragma once
#include <QString>
#include <QStringList>

// What the command lines of kplconfig and kpl share.
namespace app {

// "--option=value" becomes "--option", "value"; everything else is kept as it is.
QStringList Split_Option_Values(const QStringList& arguments);

// "1.0": the program's version.
QString Version_Text();

}  // namespace app
