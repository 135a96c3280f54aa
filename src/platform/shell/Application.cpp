/*
 * Catches every exception escaping event delivery and reports it instead of letting it end the
 * event loop. reportError hands it to the installed reporter, or logs it and shows a plain box. A
 * flag keeps a second error, raised while one is reported, from opening another report.
 * setUpChinese maps the Song and Hei names to installed families, sets the program's font and
 * loads Qt's Chinese translations.
 */
#include "platform/shell/Application.h"

#include "platform/Fonts.h"
#include "platform/shell/Dialogs.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace shell {

namespace {

Application::ErrorReporter &reporter()
{
    // Built on first call, so setErrorReporter works whenever it is called.
    static Application::ErrorReporter r;
    return r;
}

// True while a report runs; the report's own modal box delivers events through notify, which may
// throw again.
bool g_reporting = false;

void plainReport(const std::exception *error)
{
    qWarning("Error: %s", error ? error->what() : "not a std::exception");
    Dialogs::message(QApplication::activeWindow(), QMessageBox::Critical, QStringLiteral("错误"),
                     QStringLiteral("发生错误！"));
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportError(&e);
    } catch (...) {
        reportError(nullptr);
    }
    // After an exception the event counts as not handled.
    return false;
}

void Application::setErrorReporter(ErrorReporter r)
{
    reporter() = std::move(r);
}

void Application::reportError(const std::exception *error)
{
    if (g_reporting) {
        qWarning("Error while another is reported: %s", error ? error->what() : "not a std::exception");
        return;
    }
    g_reporting = true;
    // Reporting must never throw in its turn: that would end the program after all.
    try {
        if (reporter())
            reporter()(error);
        else
            plainReport(error);
    } catch (const std::exception &e) {
        qCritical("The error report failed: %s", e.what());
    } catch (...) {
        qCritical("The error report failed");
    }
    // Cleared only once the reporter has returned or its exception was caught, so the next error
    // is reported normally.
    g_reporting = false;
}

void Application::setUpChinese(QApplication &app)
{
    QFont::insertSubstitution(fonts::songName(), QLatin1String(fonts::songFamily));
    QFont::insertSubstitution(fonts::songLatinName(), QLatin1String(fonts::songFamily));
    QFont::insertSubstitution(fonts::heiName(), QLatin1String(fonts::heiFamily));
    QFont font(fonts::songName());
    font.setPixelSize(14);
    app.setFont(font);

    // Qt's own dialogs (file dialogs, the print dialog) speak Chinese too: their words from Qt's translations,
    // month names and file kinds from the locale.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Parented to the application so it lives as long as the translations are in use; installed
    // only when loading succeeded.
    auto *translator = new QTranslator(&app);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        qWarning("Qt's Chinese translations are missing; Qt's own dialogs speak English");
}

} // namespace shell
