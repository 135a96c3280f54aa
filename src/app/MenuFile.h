#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace app {

// The main menu's content, read from pic/main.menu: groups of entries, each entry a caption and the command it
// raises. The file is product data; the main window draws it.
struct MenuEntry
{
    QString caption;
    QString command;
};

struct MenuGroup
{
    QString title;
    QString icon;   // picture file in pic/
    int column = 1; // 1-based column of the menu
    QList<MenuEntry> entries;
};

struct MenuFile
{
    QString title;
    QString background; // picture file in pic/
    QString banner;     // picture file in pic/
    QList<MenuGroup> groups;

    int columns() const;
    QStringList commands() const;
};

class MenuFileError : public std::runtime_error
{
public:
    MenuFileError(int line, const QString &message);
    int line;
    QString message;
};

MenuFile parseMenuFile(const QString &text);
MenuFile loadMenuFile(const QString &path); // throws MenuFileError (line 0 when the file cannot be read)

} // namespace app
