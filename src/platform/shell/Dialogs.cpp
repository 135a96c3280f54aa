#include "platform/shell/Dialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QPushButton>

#include <deque>
#include <optional>

namespace shell {

namespace {

struct Queued
{
    Dialogs::Responder responder;
    QString fileName;
    bool isFile = false;
};

std::deque<Queued> &pending()
{
    static std::deque<Queued> q;
    return q;
}

// A file name queued by a test for the next file dialog; nothing when none is.
std::optional<QString> takeQueuedFileName()
{
    if (pending().empty() || !pending().front().isFile)
        return std::nullopt;
    const QString name = pending().front().fileName;
    pending().pop_front();
    return name;
}

QStringList &messageLog()
{
    static QStringList log;
    return log;
}

} // namespace

int Dialogs::exec(QDialog &dialog)
{
    if (!pending().empty() && !pending().front().isFile) {
        const Responder responder = std::move(pending().front().responder);
        pending().pop_front();
        return responder(dialog);
    }
    return dialog.exec();
}

QMessageBox::StandardButton Dialogs::message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                             const QString &text, QMessageBox::StandardButtons buttons)
{
    record(caption, text);
    QMessageBox box(icon, caption, text, buttons, parent);
    const int result = exec(box);
    return static_cast<QMessageBox::StandardButton>(result);
}

QString Dialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (const auto queued = takeQueuedFileName())
        return *queued;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Dialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (const auto queued = takeQueuedFileName())
        return *queued;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void Dialogs::queue(Responder responder)
{
    pending().push_back({std::move(responder), QString(), false});
}

void Dialogs::queueResult(int result)
{
    queue([result](QDialog &) { return result; });
}

void Dialogs::queueButton(QMessageBox::StandardButton button)
{
    queue([button](QDialog &) { return int(button); });
}

void Dialogs::queueClick(const QString &objectName)
{
    queue([objectName](QDialog &dialog) {
        auto *button = dialog.findChild<QAbstractButton *>(objectName);
        if (!button || !button->isVisibleTo(&dialog) || !button->isEnabled())
            return -1; // a test that asks for a button the dialog does not offer sees -1
        button->click();
        return dialog.result();
    });
}

void Dialogs::queueFileName(const QString &path)
{
    pending().push_back({Responder(), path, true});
}

bool Dialogs::hasQueued()
{
    return !pending().empty();
}

void Dialogs::clearQueue()
{
    pending().clear();
}

QStringList Dialogs::log()
{
    return messageLog();
}

void Dialogs::clearLog()
{
    messageLog().clear();
}

void Dialogs::record(const QString &caption, const QString &text)
{
    messageLog() << caption + QLatin1Char('|') + text;
}

} // namespace shell
