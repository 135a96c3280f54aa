#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace shell {

// The program's application object. An error that no handler catches is reported in a box captioned "错误" and
// the program goes on, instead of ending as an exception through Qt's event loop would.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error that reached the top; null for an error that is not a std::exception. The windows' layer
    // installs the one that speaks the program's words; without it the error goes to the log and a plain
    // "发生错误！" is shown.
    using ErrorReporter = std::function<void(const std::exception *error)>;
    static void setErrorReporter(ErrorReporter reporter);

    // Reports an error that reached the top through the installed reporter; public so that code catching errors
    // at its own edge can show them the same way. While one report is on screen a further error is only logged:
    // a handler that fails on every repaint must not pile up boxes.
    static void reportError(const std::exception *error);

    // Fonts and Qt's own Chinese translations: "宋体" maps to the installed Song-style font, standard buttons
    // read 确定 and 取消.
    static void setUpChinese(QApplication &app);
};

} // namespace shell
