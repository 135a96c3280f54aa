#pragma once

#include <QIdentityProxyModel>

namespace shell {

// The columns of Qt's own file dialog in the program's language: a file's kind ("文件夹", "ODT 文件") and its
// date in the program's locale (Chinese, year/month/day), whatever the desktop's locale says. Qt takes both from places
// its Chinese translation does not reach (the kind from the icon provider, the date from the system locale).
class FileDialogColumns : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    enum Column
    {
        Name = 0,
        Size = 1,
        Kind = 2,
        Modified = 3
    };

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

} // namespace shell
