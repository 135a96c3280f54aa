#include "app/CommandLine.h"

#include "app/ProductInfo.h"

namespace app {

namespace {

// The toolkit's options that take a value: the value is theirs too.
const QStringList kToolkitValueOptions = {QStringLiteral("-platform"),
                                          QStringLiteral("-platformpluginpath"),
                                          QStringLiteral("-platformtheme"),
                                          QStringLiteral("-plugin"),
                                          QStringLiteral("-qwindowgeometry"),
                                          QStringLiteral("-qwindowicon"),
                                          QStringLiteral("-qwindowtitle"),
                                          QStringLiteral("-style"),
                                          QStringLiteral("-stylesheet"),
                                          QStringLiteral("-session"),
                                          QStringLiteral("-display"),
                                          QStringLiteral("-geometry"),
                                          QStringLiteral("-name"),
                                          QStringLiteral("-title")};

CommandLine error(const QString &what)
{
    return {CommandLine::Action::Error, QStringLiteral("examdesk：") + what + QLatin1Char('\n') + UsageText()};
}

} // namespace

QString UsageText()
{
    return QStringLiteral("用法：examdesk [选项]\n"
                          "启动%1。\n"
                          "\n"
                          "选项：\n"
                          "  -h, --help       显示本说明后退出\n"
                          "  -v, --version    显示版本后退出\n"
                          "  -platform 名称   图形界面所用的平台，例如 offscreen（图形库的其他选项同样可用）\n"
                          "\n"
                          "学习数据（题库、答题记录、备份）：程序文件夹中的 data/ 可写时保存在那里；\n"
                          "否则（例如用软件包安装时）保存在 ~/.local/share/examdesk/。\n")
        .arg(productName());
}

QString VersionText()
{
    return productName() + QStringLiteral(" (examdesk) ") + QStringLiteral(EXAMDESK_VERSION) + QLatin1Char('\n');
}

CommandLine ParseCommandLine(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return {CommandLine::Action::Help, UsageText()};
        if (a == QLatin1String("-v") || a == QLatin1String("--version"))
            return {CommandLine::Action::Version, VersionText()};
        if (a.startsWith(QLatin1String("--")))
            return error(QStringLiteral("未知的选项“%1”").arg(a));
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            if (kToolkitValueOptions.contains(a)) {
                if (i + 1 >= arguments.size())
                    return error(QStringLiteral("选项“%1”缺少取值").arg(a));
                ++i;
            }
            continue;
        }
        return error(QStringLiteral("多余的参数“%1”").arg(a));
    }
    return {};
}

} // namespace app
