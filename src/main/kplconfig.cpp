// kplconfig: the desktop tool.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("kplconfig"));
    placeholder.show();
    return QApplication::exec();
}
