#pragma once

#include "app/Startup.h"
#include "platform/music/MusicPlayer.h"

#include <QWidget>

#include <exception>
#include <memory>

namespace bank {
class TDM1;
}

namespace app {

class MenuSurface;
struct MenuFile;

// The main window: frameless, covering the screen, its only content the menu. Each menu entry arrives here as a
// command name; the command table opens the windows, pages and exams of the program.
class TFrmStart : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmStart)

public:
    TFrmStart(bank::TDM1 &dm, const MenuFile &menu, QWidget *parent = nullptr);
    ~TFrmStart() override;

    // False when the screen test refused the screen; the program then ends.
    bool created() const { return m_created; }

    // The menu's command handler: names are compared exactly, case included; unknown names are ignored.
    void ShockwaveFlash1FSCommand(const QString &command, const QString &args = QString());

    MenuSurface *ShockwaveFlash1 = nullptr;
    // The background music's player; it lives as long as the main window, through the whole run.
    std::unique_ptr<music::Player> MidiMediaPlayer;

signals:
    // The handler a command reached, for tests and for the windows that later plug into the table.
    void commandHandled(const QString &command);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    bool confirmQuit();
    void reportQuitError(const std::exception *error, const QString &context);

    void refreshStatus();
    void openPage(const QString &relativePath);
    void about();
    void knowledgeBrowser();
    void quit();
    void mnks(int subject);

    bank::TDM1 &m_dm;
    bool m_created = false;
    bool m_shown = false;
    bool m_quitting = false;
    bool m_quitReported = false;
    DayStatusLine m_status;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};

} // namespace app
