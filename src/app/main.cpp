#include "TDM1.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bank::TDM1 dm;
    if (!dm.DbConnected) {
        QMessageBox::critical(nullptr, QStringLiteral("错误"), QStringLiteral("无法连接数据库！"));
        return 1;
    }
    // The main window and its menu come next; until then the program only proves that the bank opens.
    std::fprintf(stderr, "examdesk: the bank opened; the main window is not built yet.\n");
    return 0;
}
