#include "platform/shell/Application.h"

#include "platform/Fonts.h"
#include "platform/shell/Dialogs.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace shell {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("未知错误"));
    }
    return false;
}

void Application::reportError(const QString &text)
{
    // Reporting must never throw in its turn: that would end the program after all.
    try {
        Dialogs::message(QApplication::activeWindow(), QMessageBox::Critical, QStringLiteral("错误"), text);
    } catch (...) {
    }
}

void Application::setUpChinese(QApplication &app)
{
    QFont::insertSubstitution(fonts::songName(), QLatin1String(fonts::songFamily));
    QFont::insertSubstitution(fonts::songLatinName(), QLatin1String(fonts::songFamily));
    QFont::insertSubstitution(fonts::heiName(), QLatin1String(fonts::heiFamily));
    QFont font(fonts::songName());
    font.setPixelSize(14);
    app.setFont(font);

    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

} // namespace shell
