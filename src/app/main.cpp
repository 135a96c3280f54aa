#include "platform/shell/Application.h"
#include "app/ProductInfo.h"
#include "app/Program.h"
#include "platform/shell/SingleInstance.h"
#include "app/TFrmStart.h"
#include "bank/BankSettings.h"

#include <QFileInfo>

int main(int argc, char **argv)
{
    shell::Application application(argc, argv);
    application.setApplicationName(app::applicationId());
    application.setApplicationDisplayName(app::productName());
    shell::Application::setUpChinese(application);

    const QString appPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString bankFile = bank::bankPath(appPath);
    shell::SingleInstance instance(shell::SingleInstance::nameFor(app::applicationId(), bankFile),
                                   QFileInfo(bankFile).absolutePath() + QStringLiteral("/examdesk.instance.lock"));
    if (instance.claim() != shell::SingleInstance::Claim::Alone)
        return 0;

    const std::unique_ptr<app::Program> program = app::StartProgram(appPath);
    if (!program)
        return 0;
    app::TFrmStart *start = program->start.get();
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, start,
                     [start] { shell::bringForward(start); });
    start->show();
    return application.exec();
}
