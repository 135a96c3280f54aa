#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

// A button drawn from two pictures, the normal and the pressed one, with its caption on top: the question
// board's numbers, the type board's types and the answer pad's options. Checkable buttons show the pressed
// picture while checked; the owner may swap the pictures at any time (a number button's pictures show the
// state of its question).
class PictureButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PictureButton(const QString &caption = QString(), QWidget *parent = nullptr);

    void setPictures(const QPixmap &normal, const QPixmap &pressed);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap pressedPicture() const { return m_pressed; }
    // A number that the owner keeps with the button (the record a number button shows, a type code).
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    void setCaptionColor(const QColor &normal, const QColor &pressed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
    QColor m_text = Qt::black;
    QColor m_pressedText = Qt::black;
    int m_tag = 0;
    bool m_hover = false;
};

} // namespace ui
