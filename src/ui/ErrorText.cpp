/*
 * Turns exceptions and connection failures into Chinese messages for the candidate. errorText
 * picks a text by the exception's dynamic type: database errors go by code, file errors by kind
 * with the path, and other types get generic texts. showError logs what() in English, appends any
 * context on a new line and shows a dialog. installErrorReporter routes the application's reported
 * errors there. connectFailureText and connectFailureName give the user message and the log name
 * for the same connect failure.
 */
#include "ui/ErrorText.h"

#include "bank/domain/StudyText.h"
#include "bank/engine/DbError.h"
#include "platform/shell/Application.h"
#include "ui/TFrmDlg.h"

#include <QApplication>
#include <QDir>

#include <new>

namespace ui {

namespace {

QString dbErrorText(int code)
{
    namespace c = bank::DbCode;
    // Only the low 8 bits are compared, so a code of 0x10A takes the same case as 0x0A.
    switch (code & 0xff) { // an extended code carries its primary code in the low byte
    case c::Busy:
    case c::Locked:
        return QStringLiteral("题库正被其他程序使用，请稍后再试！");
    case c::ReadOnly:
        return QStringLiteral("题库文件是只读的，无法保存！");
    case c::IoError:
        return QStringLiteral("读写题库文件时出错，请检查磁盘！");
    case c::Corrupt:
        return QStringLiteral("题库文件已损坏！");
    case c::Full:
        return QStringLiteral("磁盘已满，无法保存！");
    case c::CantOpen:
        return QStringLiteral("无法打开题库文件！");
    case c::Constraint:
        return QStringLiteral("数据不符合题库的要求，未能保存！");
    case c::NotADatabase:
        return QStringLiteral("题库文件无法识别，可能已损坏！");
    case c::NoMemory:
        return QStringLiteral("内存不足！");
    default:
        return QStringLiteral("操作题库时发生错误！");
    }
}

QString fileErrorText(const bank::FileError &error)
{
    // Separators are shown in the platform's style, so on Windows "C:/bank/a.db" reads
    // "C:\bank\a.db".
    const QString name = QDir::toNativeSeparators(error.path());
    switch (error.kind()) {
    case bank::FileError::Kind::Missing:
        return QStringLiteral("找不到文件“%1”！").arg(name);
    case bank::FileError::Kind::Empty:
        return QStringLiteral("文件“%1”是空的！").arg(name);
    case bank::FileError::Kind::ReadOnly:
        return QStringLiteral("无法写入“%1”，文件或文件夹是只读的！").arg(name);
    case bank::FileError::Kind::Full:
        return QStringLiteral("磁盘已满，无法写入“%1”！").arg(name);
    case bank::FileError::Kind::Folder:
        return QStringLiteral("“%1”是一个文件夹，不是文件！").arg(name);
    case bank::FileError::Kind::Other:
        // Other, and any kind not listed, falls through to the generic message after the switch.
        break;
    }
    return QStringLiteral("无法读写文件“%1”！").arg(name);
}

} // namespace

QString errorText(const std::exception &error)
{
    // The first type that matches wins, so an exception is never checked against the later types.
    if (const auto *db = dynamic_cast<const bank::DbError *>(&error))
        return dbErrorText(db->code());
    if (const auto *file = dynamic_cast<const bank::FileError *>(&error))
        return fileErrorText(*file);
    if (dynamic_cast<const bank::SchemaError *>(&error) || dynamic_cast<const bank::ConversionError *>(&error))
        return QStringLiteral("题库中的数据与本软件不符，无法完成操作！");
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("内存不足！");
    return QStringLiteral("发生错误！");
}

QString errorText(const std::exception *error)
{
    // A null pointer stands for something that is not a std::exception and gets the generic text.
    return error ? errorText(*error) : QStringLiteral("发生错误！");
}

void showError(QWidget *parent, const std::exception *error, const QString &context)
{
    Q_UNUSED(parent) // the message dialog centres itself on the desktop
    qWarning("Error: %s", error ? error->what() : "not a std::exception");
    QString text = errorText(error);
    if (!context.isEmpty())
        text += QLatin1Char('\n') + context;
    ShowDlg(QStringLiteral("错误"), text, 1, 2, QStringLiteral("NO"));
}

void installErrorReporter()
{
    shell::Application::setErrorReporter(
        [](const std::exception *error) { showError(QApplication::activeWindow(), error); });
}

QString connectFailureText(bank::TDM1::ConnectFailure cause, const QString &bankFile)
{
    using F = bank::TDM1::ConnectFailure;
    switch (cause) {
    case F::None:
        // None yields an empty string, so callers can use isEmpty() to tell that nothing failed.
        return QString();
    case F::MissingSetting:
        return QStringLiteral("题库的设置文件 data/bank.ini 不见了，或其中没有密码。");
    case F::MissingFile:
        return QStringLiteral("找不到题库文件。");
    case F::EmptyFile:
        return QStringLiteral("题库文件是空的。");
    case F::WrongKey:
        return QStringLiteral("题库的密码不对，或文件已损坏。");
    case F::Damaged:
        return QStringLiteral("题库文件已损坏。");
    case F::ReadOnly:
        return QStringLiteral("题库文件或它所在的文件夹是只读的，做题记录无法保存。请检查文件权限。");
    case F::DiskFull:
        return QStringLiteral("磁盘已满。");
    case F::Busy:
        return QStringLiteral("题库正被其他程序使用。");
    case F::FolderInPlace:
        return QStringLiteral(
                   "应放题库文件的地方%1是一个文件夹，不是题库文件。请移走这个文件夹，再把题库文件放回原处。")
            .arg(bankFile.isEmpty() ? QString() : QStringLiteral("（%1）").arg(QDir::toNativeSeparators(bankFile)));
    case F::Other:
        break;
    }
    return QStringLiteral("原因不明，详情已记入日志。");
}

// ASCII names for the log, one for each case that connectFailureText translates.
const char *connectFailureName(bank::TDM1::ConnectFailure cause)
{
    using F = bank::TDM1::ConnectFailure;
    switch (cause) {
    case F::None:
        return "none";
    case F::MissingSetting:
        return "missing key setting";
    case F::MissingFile:
        return "missing bank file";
    case F::EmptyFile:
        return "empty bank file";
    case F::WrongKey:
        return "wrong key or destroyed header";
    case F::Damaged:
        return "damaged bank";
    case F::ReadOnly:
        return "read-only bank or folder";
    case F::DiskFull:
        return "disk full";
    case F::Busy:
        return "bank busy";
    case F::FolderInPlace:
        return "a folder in the bank file's place";
    case F::Other:
        break;
    }
    return "other";
}

} // namespace ui
