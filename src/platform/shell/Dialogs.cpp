#include "platform/shell/Dialogs.h"

#include "platform/shell/Desktop.h"
#include "platform/shell/FileDialogColumns.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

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

// The dialogs in their modal runs, oldest first.
std::vector<const QDialog *> &running()
{
    static std::vector<const QDialog *> stack;
    return stack;
}

class Running
{
public:
    explicit Running(const QDialog &dialog) { running().push_back(&dialog); }
    ~Running() { running().pop_back(); }
    Q_DISABLE_COPY_MOVE(Running)
};

bool g_ending = false;

QStringList &messageLog()
{
    static QStringList log;
    return log;
}

} // namespace

int Dialogs::exec(QDialog &dialog)
{
    if (g_ending)
        return QDialog::Rejected;
    const Running run(dialog);
    if (!pending().empty() && !pending().front().isFile) {
        const Responder responder = std::move(pending().front().responder);
        pending().pop_front();
        return responder(dialog);
    }
    return dialog.exec();
}

void Dialogs::endProgram(int code)
{
    g_ending = true;
    for (const QDialog *dialog : running())
        const_cast<QDialog *>(dialog)->reject();
    QCoreApplication::exit(code);
}

bool Dialogs::ending()
{
    return g_ending;
}

void Dialogs::clearEnding()
{
    g_ending = false;
}

bool Dialogs::isCovered(const QWidget *window)
{
    const std::vector<const QDialog *> &stack = running();
    const auto own = std::find(stack.begin(), stack.end(), window);
    return own == stack.end() ? !stack.empty() : own + 1 != stack.end();
}

QMessageBox::StandardButton Dialogs::message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                             const QString &text, QMessageBox::StandardButtons buttons)
{
    record(caption, text);
    QMessageBox box(icon, caption, text, buttons, parent);
    const int result = exec(box);
    return static_cast<QMessageBox::StandardButton>(result);
}

namespace {

// Qt's file dialog, sized so that its columns (name, size, kind, date) show whole within the free part of the
// screen, and run like every other dialog.
QString runFileDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                      QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's own dialog (a desktop's native one has its own columns and ignores both).
    auto *columns = new FileDialogColumns(&dialog);
    dialog.setProxyModel(columns);
    const QRect area = Desktop::availableGeometry();
    dialog.resize(std::min(760, area.width() - 40), std::min(480, area.height() - 60));
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // The name takes what the kind and the date leave; the date is never cut.
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(FileDialogColumns::Name, QHeaderView::Stretch);
        header->setSectionResizeMode(FileDialogColumns::Modified, QHeaderView::ResizeToContents);
    }
    if (Dialogs::exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString Dialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (const auto queued = takeQueuedFileName())
        return *queued;
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen);
}

QString Dialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (const auto queued = takeQueuedFileName())
        return *queued;
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave);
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
    if (g_ending)
        return; // nothing is shown on the way out
    messageLog() << caption + QLatin1Char('|') + text;
}

} // namespace shell
