#pragma once

#include <QApplication>

namespace shell {

// The program's application object. An error that no handler catches is reported in a message box captioned
// "错误" and the program goes on, instead of ending as an exception through Qt's event loop would.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Reports an error that reached the top; public so that code catching errors at its own edge can show them
    // the same way.
    static void reportError(const QString &text);

    // Fonts and Qt's own Chinese translations: "宋体" maps to the installed Song-style font, standard buttons
    // read 确定 and 取消.
    static void setUpChinese(QApplication &app);
};

} // namespace shell
