#include "app/ProductInfo.h"
#include "app/Program.h"
#include "platform/shell/Application.h"
#include "platform/shell/Log.h"

int main(int argc, char **argv)
{
    shell::Application application(argc, argv);
    application.setApplicationName(app::applicationId());
    application.setApplicationDisplayName(app::productName());
    shell::Log::install();
    shell::Application::setUpChinese(application);
    return app::RunProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}
