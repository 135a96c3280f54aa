#pragma once

#include "bank/domain/TDM1.h"

#include <QString>

#include <exception>

class QWidget;

namespace ui {

// The program's words for an error that reached a window: what happened to the bank or to a file, as the
// candidate can understand it. The engine's own text, the result code and the error's type go to the log only.
QString errorText(const std::exception &error);
// The same for an error that is not a std::exception (null).
QString errorText(const std::exception *error);

// Logs the error's full text and shows errorText in the message dialog, caption "错误", error icon. A second
// line (context) may say what the program does about it.
void showError(QWidget *parent, const std::exception *error, const QString &context = QString());
inline void showError(QWidget *parent, const std::exception &error, const QString &context = QString())
{
    showError(parent, &error, context);
}

// Makes the application object report stray errors through showError.
void installErrorReporter();

// Why the bank could not be opened, in plain words: the line under "无法连接数据库！". bankFile: where the bank
// file should be, for the causes that name the place.
QString connectFailureText(bank::TDM1::ConnectFailure cause, const QString &bankFile = QString());
// A short name of the cause, for the log.
const char *connectFailureName(bank::TDM1::ConnectFailure cause);

} // namespace ui
