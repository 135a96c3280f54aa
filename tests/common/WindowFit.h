#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The visible controls of a window that would look broken to the candidate: a button, label or view that reaches
// outside the window, or a button too narrow for its caption. Names them by objectName (or class and text).
inline QStringList widgetsThatDoNotFit(const QWidget &window)
{
    QStringList unfit;
    const QRect inside = window.rect();
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || w->size().isEmpty())
            continue;
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w);
        if (!control)
            continue;
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        QString name = w->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(w->metaObject()->className());
        if (!inside.contains(r))
            unfit << name + QStringLiteral(" outside");
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QString caption = b->text();
            caption.remove(QLatin1Char('&'));
            if (b->width() < b->fontMetrics().horizontalAdvance(caption))
                unfit << name + QStringLiteral(" cut");
        }
    }
    return unfit;
}
