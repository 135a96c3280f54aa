/*
 * Plays or stops a melody through PlayMusicFile and turns its two failure outcomes into message
 * dialogs; success shows nothing.
 */
#include "tools/win/PlayMusic.h"

#include "tools/MusicControl.h"
#include "ui/TFrmDlg.h"

namespace tools {

void PlayMusic(const QString &fileName, bool on)
{
    switch (PlayMusicFile(fileName, on)) {
    case MusicOutcome::Done:
        break;
    case MusicOutcome::NoSoundCard:
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("没发现声卡！"), 1, 1, QStringLiteral("No"));
        break;
    case MusicOutcome::CannotPlay:
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("无法播放背景音乐！"), 1, 1, QStringLiteral("No"));
        break;
    }
}

} // namespace tools
