#include "app/App_State.h"

namespace app {

QString Main_Window_Caption()
{
    return QStringLiteral("Test Ver %1.%2").arg(KPL_VERSION_MAJOR).arg(KPL_VERSION_MINOR);
}

}  // namespace app
