#include "app/MenuFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace app {

MenuFileError::MenuFileError(int atLine, const QString &what)
    : std::runtime_error(QStringLiteral("main.menu:%1: %2").arg(atLine).arg(what).toStdString()), line(atLine),
      message(what)
{
}

int MenuFile::columns() const
{
    int columns = 0;
    for (const MenuGroup &g : groups)
        columns = std::max(columns, g.column);
    return columns;
}

QStringList MenuFile::commands() const
{
    QStringList names;
    for (const MenuGroup &g : groups)
        for (const MenuEntry &e : g.entries)
            names << e.command;
    return names;
}

MenuFile parseMenuFile(const QString &text)
{
    MenuFile menu;
    MenuGroup *group = nullptr;
    static const QRegularExpression commandName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            menu.groups.append(MenuGroup{line.mid(1, line.size() - 2).trimmed(), QString(), 1, {}});
            group = &menu.groups.last();
            if (group->title.isEmpty())
                throw MenuFileError(lineNo, QStringLiteral("a group needs a title"));
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw MenuFileError(lineNo, QStringLiteral("expected \"key: value\" or \"[group]\""));
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (!group) {
            if (key == QLatin1String("title"))
                menu.title = value;
            else if (key == QLatin1String("background"))
                menu.background = value;
            else if (key == QLatin1String("banner"))
                menu.banner = value;
            else
                throw MenuFileError(lineNo, QStringLiteral("unknown key \"%1\"").arg(key));
            continue;
        }
        if (key == QLatin1String("icon")) {
            group->icon = value;
        } else if (key == QLatin1String("column")) {
            bool ok = false;
            group->column = value.toInt(&ok);
            if (!ok || group->column < 1 || group->column > 6)
                throw MenuFileError(lineNo, QStringLiteral("column must be 1 to 6"));
        } else if (key == QLatin1String("entry")) {
            const qsizetype eq = value.lastIndexOf(QLatin1Char('='));
            if (eq < 0)
                throw MenuFileError(lineNo, QStringLiteral("an entry reads \"caption = command\""));
            const MenuEntry entry{value.left(eq).trimmed(), value.mid(eq + 1).trimmed()};
            if (entry.caption.isEmpty() || !commandName.match(entry.command).hasMatch())
                throw MenuFileError(lineNo, QStringLiteral("an entry needs a caption and a command name"));
            group->entries << entry;
        } else {
            throw MenuFileError(lineNo, QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    if (menu.groups.isEmpty() || menu.commands().isEmpty())
        throw MenuFileError(0, QStringLiteral("the menu has no entries"));
    return menu;
}

MenuFile loadMenuFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MenuFileError(0, QStringLiteral("cannot read %1").arg(path));
    return parseMenuFile(QString::fromUtf8(file.readAll()));
}

} // namespace app
