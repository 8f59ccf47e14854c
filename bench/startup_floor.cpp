// The least Qt Widgets program that shows a folder: a window with a list of
// the folder's names. bench/startup.sh measures it beside Tollin as the floor
// that any program on these libraries pays on this machine (loading Qt,
// connecting to the display, the first paint).
#include <QApplication>
#include <QDir>
#include <QListWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QListWidget list;
    if (argc > 1)
        list.addItems(QDir(QString::fromLocal8Bit(argv[1])).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    list.resize(1100, 700);
    list.show();
    return application.exec();
}
