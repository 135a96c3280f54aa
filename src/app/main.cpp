#include "platform/shell/Application.h"
#include "app/ProductInfo.h"
#include "app/Program.h"
#include "platform/shell/SingleInstance.h"
#include "app/TFrmStart.h"

int main(int argc, char **argv)
{
    shell::Application application(argc, argv);
    application.setApplicationName(app::applicationId());
    application.setApplicationDisplayName(app::productName());
    shell::Application::setUpChinese(application);

    shell::SingleInstance instance(app::applicationId());
    if (instance.anotherIsRunning())
        return 0;

    const std::unique_ptr<app::Program> program =
        app::StartProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    if (!program)
        return 0;
    app::TFrmStart *start = program->start.get();
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, start,
                     [start] { shell::bringForward(start); });
    start->show();
    return application.exec();
}
