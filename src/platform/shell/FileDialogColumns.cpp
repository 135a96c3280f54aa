#include "platform/shell/FileDialogColumns.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace shell {

QVariant FileDialogColumns::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case Kind: {
        const QFileInfo info = files->fileInfo(source);
        if (info.isDir())
            return info.isRoot() ? QStringLiteral("驱动器") : QStringLiteral("文件夹");
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
    }
    case Modified: {
        const QDateTime when = files->lastModified(source);
        return when.isValid() ? QLocale().toString(when, QStringLiteral("yyyy/M/d HH:mm")) : QString();
    }
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace shell
