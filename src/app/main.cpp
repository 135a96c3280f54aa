#include "app/CommandLine.h"
#include "app/ProductInfo.h"
#include "app/Program.h"
#include "platform/shell/Application.h"
#include "platform/shell/Log.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // The command line is answered before anything that needs a display or the bank is made.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const app::CommandLine command = app::ParseCommandLine(arguments);
    switch (command.action) {
    case app::CommandLine::Action::Run:
        break;
    case app::CommandLine::Action::Version:
    case app::CommandLine::Action::Help:
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return 0;
    case app::CommandLine::Action::Error:
        std::fputs(command.text.toLocal8Bit().constData(), stderr);
        return 2;
    }

    shell::Application application(argc, argv);
    application.setApplicationName(app::applicationId());
    application.setApplicationDisplayName(app::productName());
    // The desktop entry the launcher started, so the window is grouped under its icon.
    application.setDesktopFileName(app::applicationId());
    shell::Log::install();
    shell::Application::setUpChinese(application);
    return app::RunProgram(QCoreApplication::applicationDirPath());
}
